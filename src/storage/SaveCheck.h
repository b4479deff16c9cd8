#pragma once
// The integrity check a save carries inside its own document: an attribute "check" on
// "root" holding a 64-bit FNV-1a hash (16 hex digits) of the serialised document without
// that attribute. Readers that do not know it ignore it, so saves stay readable both ways.
// The hash changes with every single-byte substitution, so a flipped byte is never
// taken for good data.
#include <string>

#include <pugixml.hpp>

enum class CheckResult {
    Absent,  // written before the check existed: accepted as it is
    Good,
    Failed,  // present but not matching: the copy is damaged
};

// Judges document text as read from a save, `doc` being its parsed form. Writers before
// the check never put an attribute on "root", so a root tag holding any attribute must
// carry a check that matches: a flip that renames the attribute, or that closes the tag
// before it, still counts as damage.
CheckResult verifyDocumentText(const std::string& text, const pugi::xml_document& doc);

// The document serialised with a fresh check as the first attribute of "root". A stale
// check held by `doc` is dropped first. A document without "root" is serialised as it is.
std::string sealedDocumentText(pugi::xml_document& doc);
