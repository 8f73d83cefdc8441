// Objects that cross a library boundary as 32-bit words: Add gives an id,
// Get and Remove take it back. Ids are never 0 and are not reused until the
// 32-bit counter wraps, so a stale id (its object removed) or a forged one
// finds nothing and the caller answers its failure. The table holds
// shared_ptrs: an object that one thread removes stays alive while another
// thread still uses what Get gave it. All operations take the table's lock.
#ifndef ENGINECOMMON_HANDLE_TABLE_H
#define ENGINECOMMON_HANDLE_TABLE_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace enginecommon {

template <class T>
class HandleTable {
 public:
  // Answers the new id, or 0 when the object is null.
  uint32_t Add(std::shared_ptr<T> object) {
    if (!object)
      return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    uint32_t id;
    do {
      id = ++last_;
    } while (id == 0 || objects_.count(id) != 0);
    objects_.emplace(id, std::move(object));
    return id;
  }

  // The object of id, or null for 0, a stale or a forged id.
  std::shared_ptr<T> Get(uint32_t id) const {
    if (id == 0)
      return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second;
  }

  // Takes the object out of the table; null when id names none.
  std::shared_ptr<T> Remove(uint32_t id) {
    if (id == 0)
      return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = objects_.find(id);
    if (it == objects_.end())
      return nullptr;
    std::shared_ptr<T> object = std::move(it->second);
    objects_.erase(it);
    return object;
  }

  size_t size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return objects_.size();
  }

 private:
  mutable std::mutex mutex_;
  uint32_t last_ = 0;
  std::unordered_map<uint32_t, std::shared_ptr<T>> objects_;
};

}  // namespace enginecommon

#endif
