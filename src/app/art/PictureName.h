#pragma once
// Names of generated pictures become paths under the output folder and frame names in the
// atlas; a name must stay inside that folder and be safe to hand to the renderer's command.
#include <string>

namespace art {

// True for a relative name of letters, digits and "_-./" with no empty, "." or ".."
// component (so no absolute path, no climbing out, no quoting trouble).
bool isSafePictureName(const std::string& name);

}  // namespace art
