/*
 * A byte vector that converts to and from strings, so text and binary content pass through the
 * same container functions; conversions copy byte for byte and keep zero bytes inside the text.
 */
#pragma once
// The byte buffer the data-file container works on.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CryptoData : public std::vector<uint8_t> {
public:
    CryptoData() = default;
    CryptoData(const std::string& text) : std::vector<uint8_t>(text.begin(), text.end()) {}
    // Copies the range, so `data` must point to `size` readable bytes.
    CryptoData(const uint8_t* data, size_t size) : std::vector<uint8_t>(data, data + size) {}
    template <class It>
    CryptoData(It first, It last) : std::vector<uint8_t>(first, last) {}
    explicit CryptoData(std::vector<uint8_t> bytes) : std::vector<uint8_t>(std::move(bytes)) {}

    CryptoData& operator=(const std::string& text) {
        assign(text.begin(), text.end());
        return *this;
    }
    std::string str() const { return std::string(begin(), end()); }
    explicit operator std::string() const { return str(); }
};
