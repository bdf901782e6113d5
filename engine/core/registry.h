#pragma once

#include <algorithm>
#include <vector>

namespace engine {

/// Every live component of one kind, in the order they were attached. Cameras, lights, canvases and
/// colliders add themselves when attached to an object and leave when detached, so no system walks
/// the whole scene. (Renderers, a thousand to a level, keep a list of their own that finds a leaving
/// one through the slot it holds: see Renderer::All.)
template <class T>
class Registry {
public:
    static const std::vector<T*>& All() { return List(); }
    static void Add(T* item) { List().push_back(item); }
    static void Remove(T* item) {
        auto& list = List();
        // Order matters (callers walk the members in attach order), so no swap-and-pop.
        // Each entry is found and closed up with one block move, not the rest moved up one by one.
        for (auto it = std::find(list.begin(), list.end(), item); it != list.end();
             it = std::find(it, list.end(), item)) {
            it = list.erase(it);
        }
    }

private:
    static std::vector<T*>& List() {
        static std::vector<T*> list;
        return list;
    }
};

}  // namespace engine
