/*
 * Carries out the key and value operations on top of loadHive and changeHive. A Key holds only a
 * hive and a list of names, so each call finds its node again by name and gives kKeyDeleted when
 * the path is gone. Reads work on a shared constant tree; changes run as a callback on a tree that
 * changeHive has just read under the hive's lock, and set changed only when the file must be
 * rewritten. Batch collects steps and applies them in one such callback.
 */
#include "registry/registry.h"

#include "hive.h"
#include "store.h"
#include "text/codepage.h"

#include <cstring>

namespace registry {

// Sets a Key's fields directly. openKey and createKey use it after their walk succeeded, so the
// path it names existed at that moment.
class KeyAccess {
 public:
  static Key make(Hive hive, std::vector<std::string> names) {
    Key k;
    k.hive_ = hive;
    k.names_ = std::move(names);
    return k;
  }
};

namespace {

// Splits a backslash path; empty names (doubled, leading or trailing
// backslashes) are skipped.
bool splitPath(std::string_view path, std::vector<std::string>& out) {
  // A path without names leaves out empty: openKey and createKey then mean the parent itself,
  // while deleteKey refuses it.
  out.clear();
  while (!path.empty()) {
    const size_t cut = path.find('\\');
    const std::string_view name = path.substr(0, cut);
    if (!name.empty()) {
      if (!isValidKeyName(name)) return false;
      out.emplace_back(name);
    }
    if (cut == std::string_view::npos) break;
    path.remove_prefix(cut + 1);
  }
  return true;
}

// A template so that one walk serves both the constant tree of the readers and the one being
// changed. An empty list gives root.
template <class N>
N* find(N& root, const std::vector<std::string>& names) {
  N* node = &root;
  for (const std::string& n : names) {
    node = node->child(n);
    if (!node) return nullptr;
  }
  return node;
}

// The hive as it is now and the key in it, for the operations that only
// look; root keeps node alive.
Status lookup(const Key& key, std::shared_ptr<const Node>& root, const Node*& node) {
  const Status st = loadHive(key.hive(), root);
  if (st != kOk) return st;
  node = find(*root, key.names());
  return node ? kOk : kKeyDeleted;
}

// Walks names below start. Fills the stored names into path.
const Node* walk(const Node* start, const std::vector<std::string>& names,
                 std::vector<std::string>& path) {
  const Node* node = start;
  for (const std::string& n : names) {
    node = node->child(n);
    if (!node) return nullptr;
    // Takes the stored spelling, not the caller's: opening "software" where "Software" exists
    // gives a Key that says "Software".
    path.push_back(node->name);
  }
  return node;
}

// The same, making the missing names.
Node* walkOrMake(Node* start, const std::vector<std::string>& names, std::vector<std::string>& path,
                 bool* created) {
  Node* node = start;
  *created = false;
  for (const std::string& n : names) {
    // Each step overwrites *created, yet the last one speaks for all: below a key just made, every
    // further name is new too.
    node = &node->childOrNew(n, created);
    path.push_back(node->name);
  }
  return node;
}

}  // namespace

std::string Key::path() const {
  std::string out;
  for (const std::string& n : names_) {
    if (!out.empty()) out += '\\';
    out += n;
  }
  return out;
}

Status openKey(const Key& parent, std::string_view subkey, Key& out) {
  std::vector<std::string> names;
  if (!splitPath(subkey, names)) return kInvalidParameter;
  std::shared_ptr<const Node> root;
  const Node* node;
  Status st = lookup(parent, root, node);
  if (st != kOk) return st;
  std::vector<std::string> path = parent.names();
  // kNotFound is for a missing subkey; a parent that is gone was already reported by lookup. On
  // either, out stays as it was.
  if (!walk(node, names, path)) return kNotFound;
  out = KeyAccess::make(parent.hive(), std::move(path));
  return kOk;
}

Status createKey(const Key& parent, std::string_view subkey, Key& out, bool* created) {
  std::vector<std::string> names;
  if (!splitPath(subkey, names)) return kInvalidParameter;
  // The parser refuses a hive nested deeper than this, so a deeper key would make the file
  // unreadable. Below a parent at depth 500, 12 more names pass and 13 do not.
  if (parent.names().size() + names.size() > kMaxKeyDepth) return kInvalidParameter;
  std::vector<std::string> path;
  bool isNew = false;
  const Status st = changeHive(parent.hive(), [&](Node& root, bool& changed) {
    // The parent is looked up again in this tree, since another process may have deleted it after
    // the Key was opened.
    Node* node = find(root, parent.names());
    if (!node) return kKeyDeleted;
    path = parent.names();
    walkOrMake(node, names, path, &isNew);
    changed = isNew;
    return kOk;
  });
  if (st != kOk) return st;
  if (created) *created = isNew;
  out = KeyAccess::make(parent.hive(), std::move(path));
  return kOk;
}

Status deleteKey(const Key& parent, std::string_view subkey) {
  std::vector<std::string> names;
  if (!splitPath(subkey, names)) return kInvalidParameter;
  if (names.empty()) return kInvalidParameter;
  return changeHive(parent.hive(), [&](Node& root, bool& changed) {
    Node* node = find(root, parent.names());
    if (!node) return kKeyDeleted;
    // A copy, because pop_back destroys the string that back refers to.
    const std::string last = names.back();
    names.pop_back();
    // For "A\B" names is now just A, and up is the key that holds B. For a single name it is empty
    // and up is the parent.
    Node* up = find(*node, names);
    Node* target = up ? up->child(last) : nullptr;
    if (!target) return kNotFound;
    // A key with subkeys is not removed; its values do not hinder it and go with it.
    if (!target->children.empty()) return kAccessDenied;
    up->removeChild(last);
    changed = true;
    return kOk;
  });
}

Status setValue(const Key& key, std::string_view name, uint32_t type, const void* data,
                uint32_t len) {
  // A null data pointer is fine with a length of 0, which stores a value without bytes.
  if (!isValidValueName(name) || (len && !data) || len > kMaxValueLength) {
    return kInvalidParameter;
  }
  Value v;
  v.type = type;
  if (len) {
    const auto* p = static_cast<const uint8_t*>(data);
    v.data.assign(p, p + len);
  }
  return changeHive(key.hive(), [&](Node& root, bool& changed) {
    Node* node = find(root, key.names());
    if (!node) return kKeyDeleted;
    changed = node->putValue(name, std::move(v));
    return kOk;
  });
}

Status getValue(const Key& key, std::string_view name, Value& out) {
  std::shared_ptr<const Node> root;
  const Node* node;
  const Status st = lookup(key, root, node);
  if (st != kOk) return st;
  const NamedValue* nv = node->value(name);
  if (!nv) return kNotFound;
  // A copy, so the result does not depend on the tree that root holds until return.
  out = nv->value;
  return kOk;
}

Status queryValue(const Key& key, std::string_view name, uint32_t* type, void* data,
                  uint32_t* len) {
  if (data && !len) return kInvalidParameter;
  Value v;
  const Status st = getValue(key, name, v);
  if (st != kOk) return st;
  if (type) *type = v.type;
  if (!len) return kOk;
  const auto size = static_cast<uint32_t>(v.data.size());
  // With data null only the size is reported. With a buffer too small nothing is copied: for 5
  // stored bytes and *len of 4, *len becomes 5 and the result is kMoreData, with the type already
  // set.
  if (data) {
    if (*len < size) {
      *len = size;
      return kMoreData;
    }
    if (size) std::memcpy(data, v.data.data(), size);
  }
  *len = size;
  return kOk;
}

Status deleteValue(const Key& key, std::string_view name) {
  return changeHive(key.hive(), [&](Node& root, bool& changed) {
    Node* node = find(root, key.names());
    if (!node) return kKeyDeleted;
    if (!node->eraseValue(name)) return kNotFound;
    changed = true;
    return kOk;
  });
}

Status enumSubkeys(const Key& key, std::vector<std::string>& names) {
  names.clear();
  std::shared_ptr<const Node> root;
  const Node* node;
  const Status st = lookup(key, root, node);
  if (st != kOk) return st;
  // The names come out in the children's order, sorted without case.
  for (const auto& c : node->children) names.push_back(c->name);
  return kOk;
}

Status enumValues(const Key& key, std::vector<NamedValue>& values) {
  values.clear();
  std::shared_ptr<const Node> root;
  const Node* node;
  const Status st = lookup(key, root, node);
  if (st != kOk) return st;
  values = node->values;
  return kOk;
}

Status flushKey(const Key& key) {
  std::shared_ptr<const Node> root;
  const Node* node;
  // changeHive replaces the file before it returns, so no change waits here to be written; the
  // call only reports whether the hive can be read and the key still exists.
  return lookup(key, root, node);
}

Status setString(const Key& key, std::string_view name, std::string_view text) {
  // Equal to the limit is already too long, as the terminating zero is stored too: 1048575 bytes
  // of text fill the 1048576 allowed. A zero inside would cut the text short in textOf.
  if (text.find('\0') != std::string_view::npos || text.size() >= kMaxValueLength) {
    return kInvalidParameter;
  }
  // The view need not end in a zero; the copy does, and size() + 1 below includes it.
  std::string bytes(text);
  return setValue(key, name, kRegSz, bytes.c_str(), static_cast<uint32_t>(bytes.size() + 1));
}

Status getString(const Key& key, std::string_view name, std::string& text) {
  Value v;
  const Status st = getValue(key, name, v);
  if (st != kOk) return st;
  // Refuses types that don't hold text before text is touched.
  if (v.type != kRegSz && v.type != kRegExpandSz) return kWrongType;
  text = textOf(v);
  return kOk;
}

// A step without a value; commit only makes its key.
void Batch::createKey(std::string_view keyPath) { steps_.push_back({std::string(keyPath), false, {}, {}}); }

void Batch::setValue(std::string_view keyPath, std::string_view name, uint32_t type, const void* data,
                     uint32_t len) {
  if (!isValidValueName(name) || (len && !data) || len > kMaxValueLength) {
    // Nothing is reported here. The flag makes commit refuse the whole batch, so the valid steps
    // are not applied without this one.
    invalid_ = true;
    return;
  }
  Step step{std::string(keyPath), true, std::string(name), {}};
  step.value.type = type;
  if (len) step.value.data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + len);
  steps_.push_back(std::move(step));
}

void Batch::setString(std::string_view keyPath, std::string_view name, std::string_view text) {
  if (text.find('\0') != std::string_view::npos || text.size() >= kMaxValueLength) {
    invalid_ = true;
    return;
  }
  std::string bytes(text);
  setValue(keyPath, name, kRegSz, bytes.c_str(), static_cast<uint32_t>(bytes.size() + 1));
}

Status Batch::commit() {
  if (invalid_) return kInvalidParameter;
  // All paths are split and checked first, so a bad one fails before the hive is locked or read.
  std::vector<std::vector<std::string>> paths(steps_.size());
  for (size_t i = 0; i < steps_.size(); ++i)
    if (!splitPath(steps_[i].keyPath, paths[i]) || paths[i].size() > kMaxKeyDepth) return kInvalidParameter;
  // One callback for all steps means one read and at most one write, and other writers see none or
  // all of them.
  return changeHive(hive_, [&](Node& root, bool& changed) {
    for (size_t i = 0; i < steps_.size(); ++i) {
      bool created = false;
      Node* node = &root;
      for (const std::string& n : paths[i]) {
        node = &node->childOrNew(n, &created);
        // created is overwritten for each name, so it is gathered here; a later step on an
        // existing key must not hide an earlier change.
        changed = changed || created;
      }
      // The value is copied, not moved, so steps_ stays whole after the commit.
      if (steps_[i].hasValue && node->putValue(steps_[i].name, steps_[i].value)) changed = true;
    }
    return kOk;
  });
}

}  // namespace registry
