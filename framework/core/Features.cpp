/*
 * Keeps the tables that feature registrations fill before main and hands them back filtered and
 * sorted. The register functions put entries into one table per kind, keyed by name or activity
 * type, or into one of two hook lists. The queries return pointers into those tables, while
 * CreateManagers and the two Run functions act on what is stored. Registration order is not fixed
 * between files, so the sorted queries break ties by name or type to give the same result on each
 * run.
 */
#include "framework/core/Features.h"

#include <algorithm>
#include <map>
#include <memory>

#include "engine/core/Log.h"

namespace features {
namespace {

// Function-local tables: registrations run during static initialisation, in any file order.
template <class Entry>
struct Table {
    std::vector<std::unique_ptr<Entry>> entries;
    // Replaces an entry of the same key, else appends.
    template <class Key>
    void Put(Entry e, Key key) {
        // Assigns into the existing allocation, so a replaced entry keeps its place in the table
        // and pointers handed out earlier see the new contents.
        for (auto& existing : entries)
            if (key(*existing) == key(e)) {
                *existing = std::move(e);
                return;
            }
        // Each entry has an allocation of its own, so growth of the vector leaves pointers given
        // out by All valid.
        entries.push_back(std::make_unique<Entry>(std::move(e)));
    }
    std::vector<const Entry*> All() const {
        std::vector<const Entry*> out;
        for (const auto& e : entries) out.push_back(e.get());
        return out;
    }
};

Table<ManagerEntry>& ManagerTable() {
    static Table<ManagerEntry> t;
    return t;
}
Table<DialogEntry>& DialogTable() {
    static Table<DialogEntry> t;
    return t;
}
Table<ButtonEntry>& ButtonTable() {
    static Table<ButtonEntry> t;
    return t;
}
Table<BannerEntry>& BannerTable() {
    static Table<BannerEntry> t;
    return t;
}
using Hook = std::pair<std::string, std::function<void()>>;
std::vector<Hook>& ResetHooks() {
    static std::vector<Hook> h;
    return h;
}
std::vector<Hook>& AfterFirstSceneHooks() {
    static std::vector<Hook> h;
    return h;
}
void PutHook(std::vector<Hook>& hooks, const std::string& name, std::function<void()> fn) {
    for (Hook& h : hooks)
        if (h.first == name) {
            // An empty function replaces the old one too; the Run functions then skip that name.
            h.second = std::move(fn);
            return;
        }
    hooks.emplace_back(name, std::move(fn));
}

}  // namespace

void RegisterManager(ManagerEntry entry) {
    ManagerTable().Put(std::move(entry), [](const ManagerEntry& e) { return e.name; });
}

std::vector<const ManagerEntry*> Managers(Where where) {
    std::vector<const ManagerEntry*> out;
    for (const ManagerEntry* e : ManagerTable().All())
        if (e->where == where) out.push_back(e);
    return out;
}

void CreateManagers(Where where) {
    std::vector<const ManagerEntry*> list = Managers(where);
    // In start-up order, so the managers join the tick channels in the order they start.
    std::stable_sort(list.begin(), list.end(), [](const ManagerEntry* a, const ManagerEntry* b) {
        // Managers without a step have position 0 and so come first; two at position 100 go by
        // name.
        return a->startup != b->startup ? a->startup < b->startup : a->name < b->name;
    });
    for (const ManagerEntry* e : list) {
        // State and Screen managers are made on every call; a persistent one is passed over only
        // if its exists function is set and returns true.
        if (where == Where::Persistent && e->exists && e->exists()) continue;
        e->add(eng::Object::Create(e->name));
    }
}

std::vector<const ManagerEntry*> StartupSteps() {
    std::vector<const ManagerEntry*> out;
    // A position alone is not enough: without init there is nothing to call. An init at position
    // None is left out as well.
    for (const ManagerEntry* e : ManagerTable().All())
        if (e->startup != startup::None && e->init) out.push_back(e);
    std::stable_sort(out.begin(), out.end(), [](const ManagerEntry* a, const ManagerEntry* b) {
        return a->startup != b->startup ? a->startup < b->startup : a->name < b->name;
    });
    return out;
}

void RegisterDialog(DialogEntry entry) {
    DialogTable().Put(std::move(entry), [](const DialogEntry& e) { return e.type; });
}

const DialogEntry* DialogOf(E_Activity type) {
    for (const DialogEntry* e : DialogTable().All())
        if (e->type == type) return e;
    return nullptr;
}

std::vector<const DialogEntry*> Dialogs() {
    std::vector<const DialogEntry*> out = DialogTable().All();
    std::stable_sort(out.begin(), out.end(), [](const DialogEntry* a, const DialogEntry* b) {
        // Layer outranks order: a full dialog at order 60 comes before an over-others one at order
        // 10. The type's number settles equal orders.
        if (a->layer != b->layer) return a->layer < b->layer;
        if (a->order != b->order) return a->order < b->order;
        return static_cast<int>(a->type) < static_cast<int>(b->type);
    });
    return out;
}

void RegisterButton(ButtonEntry entry) {
    ButtonTable().Put(std::move(entry), [](const ButtonEntry& e) { return e.type; });
}

const ButtonEntry* ButtonOf(E_Activity type) {
    for (const ButtonEntry* e : ButtonTable().All())
        if (e->type == type) return e;
    return nullptr;
}

std::vector<const ButtonEntry*> Buttons(Column column) {
    std::vector<const ButtonEntry*> out;
    for (const ButtonEntry* e : ButtonTable().All())
        if (e->column == column) out.push_back(e);
    std::stable_sort(out.begin(), out.end(), [](const ButtonEntry* a, const ButtonEntry* b) {
        // Two buttons at order 10 in one column fall back to the type's number, not to
        // registration order.
        if (a->order != b->order) return a->order < b->order;
        return static_cast<int>(a->type) < static_cast<int>(b->type);
    });
    return out;
}

void RegisterBanner(BannerEntry entry) {
    BannerTable().Put(std::move(entry), [](const BannerEntry& e) { return e.name; });
}

std::vector<const BannerEntry*> Banners() {
    std::vector<const BannerEntry*> out = BannerTable().All();
    std::stable_sort(out.begin(), out.end(), [](const BannerEntry* a, const BannerEntry* b) {
        return a->order != b->order ? a->order < b->order : a->name < b->name;
    });
    return out;
}

void AddBootReset(const std::string& name, std::function<void()> reset) {
    PutHook(ResetHooks(), name, std::move(reset));
}

void RunBootResets() {
    // The list is not emptied, so a later boot in the same process runs the same resets again.
    for (const Hook& h : ResetHooks())
        if (h.second) h.second();
}

void AddAfterFirstScene(const std::string& name, std::function<void()> hook) {
    PutHook(AfterFirstSceneHooks(), name, std::move(hook));
}

void RunAfterFirstScene() {
    for (const Hook& h : AfterFirstSceneHooks())
        if (h.second) h.second();
}

}  // namespace features
