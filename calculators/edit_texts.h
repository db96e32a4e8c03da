// The edits' texts of one event, taken once before the handler reads any of them.
#pragma once

#include "calculators.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace calculators {

template <std::size_t Count> class TEditTexts {
public:
    TEditTexts(const TWindow& window, const std::array<std::string_view, Count>& edits)
        : edits_(edits)
    {
        for (std::size_t k = 0; k < Count; ++k) {
            texts_[k] = window.Text(edits[k]);
            views_[k] = texts_[k];
        }
    }
    TEditTexts(const TEditTexts&) = delete;
    TEditTexts& operator=(const TEditTexts&) = delete;

    // The text of one of the edits, by name; the view lives as long as this object.
    std::string_view Of(std::string_view edit) const
    {
        const auto at = std::find(edits_.begin(), edits_.end(), edit);
        assert(at != edits_.end());
        return views_[static_cast<std::size_t>(at - edits_.begin())];
    }
    std::span<const std::string_view> All() const { return views_; }

private:
    const std::array<std::string_view, Count>& edits_;
    std::array<std::string, Count> texts_;
    std::array<std::string_view, Count> views_;
};

} // namespace calculators
