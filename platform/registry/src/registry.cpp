#include "registry/registry.h"

#include "hive.h"
#include "store.h"
#include "text/codepage.h"

#include <cstring>

namespace registry {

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

Node* find(Node& root, const std::vector<std::string>& names) {
  Node* node = &root;
  for (const std::string& n : names) {
    node = node->child(n);
    if (!node) return nullptr;
  }
  return node;
}

// Reads the hive and finds the key, for the operations that only look.
Status lookup(const Key& key, Node& root, Node*& node) {
  const Status st = loadHive(key.hive(), root);
  if (st != kOk) return st;
  node = find(root, key.names());
  return node ? kOk : kKeyDeleted;
}

// Walks names below start; with create, makes the missing ones. Fills the
// stored names into path.
Node* walk(Node* start, const std::vector<std::string>& names, bool create,
           std::vector<std::string>& path, bool* created) {
  Node* node = start;
  if (created) *created = false;
  for (const std::string& n : names) {
    Node* next = node->child(n);
    if (!next) {
      if (!create) return nullptr;
      next = &node->childOrNew(n, created);
    } else if (created) {
      *created = false;
    }
    path.push_back(next->name);
    node = next;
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
  Node root;
  Node* node;
  Status st = lookup(parent, root, node);
  if (st != kOk) return st;
  std::vector<std::string> path = parent.names();
  if (!walk(node, names, false, path, nullptr)) return kNotFound;
  out = KeyAccess::make(parent.hive(), std::move(path));
  return kOk;
}

Status createKey(const Key& parent, std::string_view subkey, Key& out, bool* created) {
  std::vector<std::string> names;
  if (!splitPath(subkey, names)) return kInvalidParameter;
  if (parent.names().size() + names.size() > kMaxKeyDepth) return kInvalidParameter;
  std::vector<std::string> path;
  bool isNew = false;
  const Status st = changeHive(parent.hive(), [&](Node& root, bool& changed) {
    Node* node = find(root, parent.names());
    if (!node) return kKeyDeleted;
    path = parent.names();
    walk(node, names, true, path, &isNew);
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
    const std::string last = names.back();
    names.pop_back();
    std::vector<std::string> path;
    Node* up = walk(node, names, false, path, nullptr);
    Node* target = up ? up->child(last) : nullptr;
    if (!target) return kNotFound;
    if (!target->children.empty()) return kAccessDenied;
    up->removeChild(last);
    changed = true;
    return kOk;
  });
}

Status setValue(const Key& key, std::string_view name, uint32_t type, const void* data,
                uint32_t len) {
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
    if (NamedValue* old = node->value(name)) {
      changed = old->value.type != v.type || old->value.data != v.data;
      old->value = std::move(v);
    } else {
      node->values.push_back({std::string(name), std::move(v)});
      changed = true;
    }
    return kOk;
  });
}

Status getValue(const Key& key, std::string_view name, Value& out) {
  Node root;
  Node* node;
  const Status st = lookup(key, root, node);
  if (st != kOk) return st;
  NamedValue* nv = node->value(name);
  if (!nv) return kNotFound;
  out = std::move(nv->value);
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
    for (auto it = node->values.begin(); it != node->values.end(); ++it) {
      if (text::equalNoCase(it->name, name)) {
        node->values.erase(it);
        changed = true;
        return kOk;
      }
    }
    return kNotFound;
  });
}

Status enumSubkeys(const Key& key, std::vector<std::string>& names) {
  names.clear();
  Node root;
  Node* node;
  const Status st = lookup(key, root, node);
  if (st != kOk) return st;
  for (const auto& c : node->children) names.push_back(c->name);
  return kOk;
}

Status enumValues(const Key& key, std::vector<NamedValue>& values) {
  values.clear();
  Node root;
  Node* node;
  const Status st = lookup(key, root, node);
  if (st != kOk) return st;
  values = std::move(node->values);
  return kOk;
}

Status flushKey(const Key& key) {
  Node root;
  Node* node;
  return lookup(key, root, node);
}

Status setString(const Key& key, std::string_view name, std::string_view text) {
  if (text.find('\0') != std::string_view::npos || text.size() >= kMaxValueLength) {
    return kInvalidParameter;
  }
  std::string bytes(text);
  return setValue(key, name, kRegSz, bytes.c_str(), static_cast<uint32_t>(bytes.size() + 1));
}

Status getString(const Key& key, std::string_view name, std::string& text) {
  Value v;
  const Status st = getValue(key, name, v);
  if (st != kOk) return st;
  if (v.type != kRegSz && v.type != kRegExpandSz) return kWrongType;
  text = textOf(v);
  return kOk;
}

}  // namespace registry
