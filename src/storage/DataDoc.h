#pragma once
// XML documents in and out of data-file containers, with the plain file as fallback.
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "storage/CryptoData.h"

using XmlDocPointer = std::shared_ptr<pugi::xml_document>;

// The container twin of an "ini/<middle>.xml" path: "dat/<middle>.dat"; empty for any
// other path.
std::string datPathForXml(const std::string& xmlPath);

// Parses `size` bytes with the default options. A document counts only when it parsed
// without error and has a top-level element; otherwise `doc` is left empty (never a
// partial tree) and one line naming `label` is logged.
bool parseDocument(const void* data, size_t size, pugi::xml_document& doc, const std::string& label);
// The document as written into containers: no indentation, no declaration, reserved
// characters escaped.
std::string serializeDocument(const pugi::xml_document& doc);

// The document of the entry `xmlPath` in the container `datPath` (or in the twin derived
// from `xmlPath` when `datPath` is empty), else the plain file `xmlPath`; an empty
// document when neither holds a usable one.
XmlDocPointer loadDoc(const std::string& datPath, const std::string& xmlPath);
// Writes the document into the container `datPath` as the entry `xmlPath`, or as the plain
// file `xmlPath` when `datPath` is empty. Both are replaced atomically; false (logged)
// on failure.
bool saveDoc(const std::string& datPath, const std::string& xmlPath, const pugi::xml_document& doc, bool append = false);
