#pragma once
// The data-file container: a sequence of entries, each a chunk with the scrambled entry
// name followed by a chunk with the scrambled entry body.
#include <string>
#include <utility>
#include <vector>

#include "storage/CryptoData.h"

struct ContainerEntry {
    std::string name;
    CryptoData body;
};

// Splits a whole container into its entries. False, with `entries` empty, when the data
// is damaged: a chunk cut short or running past the end, a name without a body, or a
// damaged block. Empty data is a valid container without entries.
bool parseContainer(const CryptoData& file, std::vector<ContainerEntry>& entries);

// The body of the first entry called `name` in container bytes; empty when there is no
// such entry or the container is damaged (then one line naming `label` is logged).
CryptoData readFromBuffer(const CryptoData& file, const std::string& name, const std::string& label);

// The body of the entry `name` of the container file `path` (search paths first, then the
// path itself); empty when the file is missing, too large, damaged or has no such entry.
CryptoData readFromFile(const std::string& path, const std::string& name);
// The whole container file, bounded by the size cap; false when missing or too large.
bool readContainerFile(const std::string& path, CryptoData& file);

// The bytes of a container with the single entry (name, data).
CryptoData makeContainer(const std::string& name, const CryptoData& data);
// Replaces the file `path` by a container holding only the entry (name, data). The old
// file survives any failure: the new one is written aside and renamed over it. `append`
// is accepted for the callers' sake; a container is always written whole. False (and
// logged with the path) when the file could not be written.
bool appendToFile(const std::string& path, const std::string& name, const CryptoData& data, bool append = false);
