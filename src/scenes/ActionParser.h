#pragma once
// The action language: Name[arg,arg,...], arguments split at commas outside brackets,
// numbers as plain values or random ranges "a..b".
#include <string>
#include <vector>

namespace xmlLoader {

// The frame names of an Animate frame list: an optional "folder:F," prefix, then either
// "frames:a.png,b.png" or "indexes:base.ext,1,3:5" (zero-padded to the longest index
// text). False with a reason for anything else.
bool animationFrameNames(const std::string& list, std::vector<std::string>& names, std::string& error);

// Splits "a,B[c,d],e" at the commas outside brackets; empty text gives one empty piece.
std::vector<std::string> splitActionArguments(const std::string& text);

}  // namespace xmlLoader
