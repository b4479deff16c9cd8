#pragma once
// Backend-neutral drawing: visiting a tree fills a Renderer with draw commands, which a
// headless recorder keeps and a window backend executes.
namespace bw {

class Renderer {
public:
    virtual ~Renderer() = default;
};

}  // namespace bw
