#pragma once
// List helpers for picking configuration rows and saved records: find by id, filter by a state
// text, draw distinct elements weighted by a rate.
//
// Elements that are pointers (raw or shared) come back as such, null for "none"; plain records
// come back as pointers into the list, so a found record is the list's own, never a copy.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/util/Random.h"

namespace listdetail {
template <class T>
struct IsPointerLike : std::is_pointer<T> {};
template <class U>
struct IsPointerLike<std::shared_ptr<U>> : std::true_type {};

template <class F>
struct IsFunction : std::false_type {};
template <class Sig>
struct IsFunction<std::function<Sig>> : std::true_type {};

// Selectors that can be empty (a std::function, a function pointer) are checked; a lambda
// always holds its code.
template <class F>
void RequireSelector(const F& f, const char* name) {
    if constexpr (IsFunction<F>::value || std::is_pointer_v<F>) {
        if (!f) throw std::invalid_argument(name);
    }
}
}  // namespace listdetail

struct ListExtensions {
    // A uniform double in [0, 1).
    using UniformSource = std::function<double()>;

    // A generator of its own for one call, seeded from the game's random source so that seeded
    // runs repeat.
    static UniformSource NewGenerator() {
        auto gen = std::make_shared<eng::SeededRandomSource>(eng::Random::Bits());
        return [gen] { return static_cast<double>(gen->Next() >> 11) * 0x1.0p-53; };
    }

    // The first element whose id is `id`, in list order.
    template <class T, class IdSel>
    static auto FindById(std::vector<T>& list, const IdSel& idSelector, int id) {
        listdetail::RequireSelector(idSelector, "idSelector");
        if constexpr (listdetail::IsPointerLike<T>::value) {
            for (const T& e : list)
                if (idSelector(e) == id) return e;
            return T{};
        } else {
            for (T& e : list)
                if (idSelector(e) == id) return &e;
            return static_cast<T*>(nullptr);
        }
    }
    template <class T, class IdSel>
    static auto FindById(std::vector<T>* list, const IdSel& idSelector, int id) {
        if (!list) throw std::invalid_argument("list");
        return FindById(*list, idSelector, id);
    }

    // Every element whose state text equals `state`, in list order.
    template <class T, class StateSel>
    static std::vector<T> GetElementsByState(const std::vector<T>& list, const StateSel& stateSelector,
                                             const std::string& state) {
        listdetail::RequireSelector(stateSelector, "stateSelector");
        std::vector<T> out;
        for (const T& e : list)
            if (stateSelector(e) == state) out.push_back(e);
        return out;
    }
    template <class T, class StateSel>
    static std::vector<T> GetElementsByState(const std::vector<T>* list, const StateSel& stateSelector,
                                             const std::string& state) {
        if (!list) throw std::invalid_argument("list");
        return GetElementsByState(*list, stateSelector, state);
    }

    // One weighted draw: the index of the first element at which `target` <= the running sum of
    // the rates (single precision), or -1 when rounding leaves the target past the end. Elements
    // whose rate is not positive are never picked, also by a draw of exactly 0. Every weighted draw
    // of the game goes through here.
    template <class T, class RateSel>
    static int PickIndexByRate(const std::vector<T>& list, const RateSel& rateSelector, float target,
                               const std::vector<char>* skip = nullptr) {
        float sum = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (skip && (*skip)[i]) continue;
            const float rate = static_cast<float>(rateSelector(list[i]));
            if (!(rate > 0)) continue;
            sum += rate;
            if (target <= sum) return static_cast<int>(i);
        }
        return -1;
    }

    // `count` different elements drawn by weight (each draw takes an element with chance
    // rate / total; drawing one already chosen wastes the draw), in the order first drawn. Empty for
    // `count` <= 0; nullopt when the rates add up to nothing. Asked for more than there are
    // elements with a positive rate, it returns all of those.
    template <class T, class RateSel>
    static std::optional<std::vector<T>> GetRandomElementsByRate(const std::vector<T>& list,
                                                                 const RateSel& rateSelector, int count) {
        return GetRandomElementsByRate(list, rateSelector, count, NewGenerator());
    }
    template <class T, class RateSel>
    static std::optional<std::vector<T>> GetRandomElementsByRate(const std::vector<T>* list,
                                                                 const RateSel& rateSelector, int count) {
        if (!list) throw std::invalid_argument("list");
        return GetRandomElementsByRate(*list, rateSelector, count);
    }

    // As above with the uniform source given (tests script the draws).
    template <class T, class RateSel>
    static std::optional<std::vector<T>> GetRandomElementsByRate(const std::vector<T>& list,
                                                                 const RateSel& rateSelector, int count,
                                                                 const UniformSource& next) {
        listdetail::RequireSelector(rateSelector, "rateSelector");
        if (count <= 0) return std::vector<T>{};
        float total = 0;
        size_t positive = 0;
        for (const T& e : list) {
            const float rate = static_cast<float>(rateSelector(e));
            total += rate;
            if (rate > 0) ++positive;
        }
        if (!(total > 0)) return std::nullopt;

        std::vector<char> chosen(list.size(), 0);
        std::vector<int> order;
        const size_t wanted = std::min(static_cast<size_t>(count), positive);
        // Rounding can leave an element that no draw reaches (a tiny rate after a huge one); after
        // this many wasted draws in a row the rest is drawn among the elements not yet chosen.
        constexpr int kWastedLimit = 1000;
        int wasted = 0;
        while (order.size() < wanted && wasted < kWastedLimit) {
            const float target = static_cast<float>(next() * static_cast<double>(total));
            const int i = PickIndexByRate(list, rateSelector, target);
            if (i >= 0 && !chosen[static_cast<size_t>(i)]) {
                chosen[static_cast<size_t>(i)] = 1;
                order.push_back(i);
                wasted = 0;
            } else {
                ++wasted;
            }
        }
        while (order.size() < wanted) {
            float rest = 0;
            int last = -1;
            for (size_t i = 0; i < list.size(); ++i) {
                const float rate = static_cast<float>(rateSelector(list[i]));
                if (chosen[i] || !(rate > 0)) continue;
                rest += rate;
                last = static_cast<int>(i);
            }
            int i = PickIndexByRate(list, rateSelector,
                                    static_cast<float>(next() * static_cast<double>(rest)), &chosen);
            if (i < 0) i = last;
            chosen[static_cast<size_t>(i)] = 1;
            order.push_back(i);
        }
        std::vector<T> out;
        out.reserve(order.size());
        for (int i : order) out.push_back(list[static_cast<size_t>(i)]);
        return out;
    }
};
