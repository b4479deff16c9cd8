#pragma once
// Which callback names the class that builds a description offers to its buttons, kept
// as data beside the class so that a content check can tell a button naming a callback
// its owner lacks before a player presses it. Each class lists its own names with those
// of its base; an entry ending in ':' stands for every name that begins with it (the
// rest is an argument, possibly empty: "runevent:NAME"), one ending in '*' for every
// longer name that begins with what precedes the '*' ("lang_*": "lang_en", "lang_de").
//
// Descriptions that a class loads into itself (the battle layer's "scene.xml", a
// dialog's file) are booked under their path. One built by its root's type needs no
// entry, the type's class answers for itself, unless a class books itself around the
// build (the battle layer around its encyclopaedia): then it is booked "around".
#include <string>
#include <vector>

using CallbackNames = std::vector<std::string>;

namespace callbackContracts {

enum class Built {
    Into,    // the owner loads the description into itself: only its names count
    Around,  // built by its root's type with the owner booked around: its names come on top
};

struct Contract {
    CallbackNames names;
    Built built = Built::Into;
};

// Books (or replaces) the names offered to the description at `path`; a '*' in it stands
// for one folder name (a description with a twin per language).
void book(const std::string& path, const CallbackNames& names, Built built = Built::Into);
// What is booked for `path`, or null when nothing is.
const Contract* find(const std::string& path);
// Whether `names` offers `name`, exactly or through a ':' entry.
bool offers(const CallbackNames& names, const std::string& name);
// `a` followed by `b`: a class's own names with its base's.
CallbackNames join(CallbackNames a, const CallbackNames& b);

}  // namespace callbackContracts
