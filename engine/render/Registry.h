// The lists of enabled renderers, cameras, lights and particle systems:
// components join theirs when enabled and leave when disabled or
// destroyed. Private to engine/render.
#pragma once

#include <vector>

namespace dash::render_detail {

/// Adds `item` at the end unless it is listed already (`slot` >= 0).
template <class T>
void Join(std::vector<T*>& list, T* item, int& slot) {
    if (slot >= 0) return;
    slot = static_cast<int>(list.size());
    list.push_back(item);
}

/// Removes `item`, keeping the others in order (`slotOf` gives each item's
/// slot field, renumbered here).
template <class T, class SlotOf>
void Leave(std::vector<T*>& list, T* item, int& slot, SlotOf slotOf) {
    if (slot < 0 || slot >= static_cast<int>(list.size()) || list[slot] != item) {
        slot = -1;
        return;
    }
    list.erase(list.begin() + slot);
    for (int i = slot; i < static_cast<int>(list.size()); ++i) slotOf(*list[i]) = i;
    slot = -1;
}

}  // namespace dash::render_detail
