#pragma once
// A clean director, document cache and search path over the scenes fixtures for every
// test, and helpers that build nodes from inline descriptions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "media/ImageManager.h"
#include "scenes/xmlLoader.h"

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        bw::Director::instance().reset();
        previousPaths = bw::FileUtils::instance().searchPaths();
        bw::FileUtils::instance().setSearchPaths({std::string(BW_TEST_FIXTURES) + "/scenes"});
        xmlLoader::clearCache();
        static bool atlas = (ImageManager::shared().load_plist("images/ui.plist", "images"), true);
        (void)atlas;
    }
    void TearDown() override {
        bw::Director::instance().reset();
        xmlLoader::clearCache();
        bw::FileUtils::instance().setSearchPaths(previousPaths);
        for (const auto& name : macroNames) xmlLoader::macros::erase(name);
    }

    // Builds the node described by an inline document (kept alive by the fixture).
    IntrusivePtr<bw::Node> build(const std::string& xml) {
        auto doc = std::make_shared<pugi::xml_document>();
        EXPECT_TRUE(doc->load_string(xml.c_str())) << xml;
        docs.push_back(doc);
        return xmlLoader::load_node(doc->document_element());
    }
    pugi::xml_node element(const std::string& xml) {
        auto doc = std::make_shared<pugi::xml_document>();
        EXPECT_TRUE(doc->load_string(xml.c_str())) << xml;
        docs.push_back(doc);
        return doc->document_element();
    }
    void setMacro(const std::string& name, const std::string& value) {
        xmlLoader::macros::set(name, value);
        macroNames.push_back(name);
    }
    // Advances the frame loop (actions, timers).
    static void step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) bw::Director::instance().step(dt);
    }
    // A running scene holding `node`, so that its actions are stepped.
    IntrusivePtr<bw::Scene> run(bw::Node* node) {
        auto scene = bw::Scene::create();
        if (node) scene->addChild(node);
        bw::Director::instance().runWithScene(scene.get());
        step(0);
        return scene;
    }

private:
    std::vector<std::string> previousPaths;
    std::vector<std::shared_ptr<pugi::xml_document>> docs;
    std::vector<std::string> macroNames;
};
