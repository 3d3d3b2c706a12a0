/*
 * Entries gather in one shared list in call order, built on first use, so Add works even during
 * static initialisation.
 */
#include "ui/ShownViews.h"

namespace ui {

namespace {
std::vector<ShownViews::Entry>& Entries() {
    static std::vector<ShownViews::Entry> entries;
    return entries;
}
}  // namespace

void ShownViews::Add(Entry entry) {
    Entries().push_back(std::move(entry));
}

const std::vector<ShownViews::Entry>& ShownViews::All() {
    return Entries();
}

}  // namespace ui
