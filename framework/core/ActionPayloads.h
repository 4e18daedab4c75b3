#pragma once
// The payload each action id carries, as its posters and listeners agree on it: the type of each
// element by position. A listener reads elements by position with a typed get, so a poster that
// sends another type (an int where a float is read) is silently read as the fallback; the bus
// refuses such a post in every build (ActionEventDispatcher::checkPayloads) so that
// a split between two posters cannot come back unnoticed.
#include <typeindex>
#include <vector>

#include "framework/core/ActionEnums.h"

class ActionArgs;

struct ActionPayloads {
    // One accepted layout: the element types in order. A post may carry fewer elements than
    // the layout (listeners fall back on missing ones), never more and never another type.
    using Layout = std::vector<std::type_index>;

    // The layouts an id accepts; empty when the id declares none (any payload passes).
    static const std::vector<Layout>& Of(ActionEnums::ActionID id);
    // Whether `args` fits one of the id's layouts (always true for an undeclared id).
    static bool Matches(ActionEnums::ActionID id, const ActionArgs& args);
};
