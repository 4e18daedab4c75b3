#pragma once
// The handler table of a bus: handler lists by key, in registration order, where each registration
// carries a serial of its own. A delivery works on the list as it stood when it began, but calls an
// entry only while that very registration still stands: a handler removed during the delivery
// (a cell returned to its list's pool) is not called, and one registered again during it (the same
// cell bound to another row) is a new registration that waits for the next post.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

template <class H>
class HandlerPool {
  public:
    using List = std::vector<H>;
    struct Entry {
        H handler;
        std::uint64_t serial = 0;
    };

    // Appends `h` under `key` (a handler already there stands twice); returns the list after it.
    const List& Add(const std::string& key, const H& h) {
        handlers_[key].push_back(h);
        serials_[key].push_back(++lastSerial_);
        live_.insert(lastSerial_);
        return handlers_[key];
    }

    // Deletes the last occurrence of `h` under `key`; the key stays even when its list is now
    // empty. Returns the list after it, or null when the key is absent.
    const List* Remove(const std::string& key, const H& h) {
        auto it = handlers_.find(key);
        if (it == handlers_.end()) return nullptr;
        List& list = it->second;
        std::vector<std::uint64_t>& serials = serials_[key];
        for (size_t i = list.size(); i-- > 0;) {
            if (!(list[i] == h)) continue;
            live_.erase(serials[i]);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            serials.erase(serials.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
        return &list;
    }

    // The registrations under `key` as they stand now.
    std::vector<Entry> Snapshot(const std::string& key) const {
        std::vector<Entry> out;
        auto it = handlers_.find(key);
        if (it == handlers_.end()) return out;
        const std::vector<std::uint64_t>& serials = serials_.at(key);
        out.reserve(it->second.size());
        for (size_t i = 0; i < it->second.size(); ++i) out.push_back({it->second[i], serials[i]});
        return out;
    }

    // Whether the registration of `serial` still stands.
    bool Live(std::uint64_t serial) const { return live_.contains(serial); }

    // Calls every registration under `key` that stood when the call began and still stands when
    // its turn comes, in list order.
    template <class... A>
    void Deliver(const std::string& key, A&&... args) const {
        for (const Entry& e : Snapshot(key))
            if (Live(e.serial)) e.handler(args...);
    }

    void Erase(const std::string& key) {
        auto it = serials_.find(key);
        if (it != serials_.end())
            for (std::uint64_t s : it->second) live_.erase(s);
        serials_.erase(key);
        handlers_.erase(key);
    }
    void Clear() {
        handlers_.clear();
        serials_.clear();
        live_.clear();
    }

    const std::map<std::string, List>& map() const { return handlers_; }

  private:
    std::map<std::string, List> handlers_;
    std::map<std::string, std::vector<std::uint64_t>> serials_;
    std::unordered_set<std::uint64_t> live_;
    std::uint64_t lastSerial_ = 0;
};
