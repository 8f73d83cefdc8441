// The in-memory tree of one hive and its text form.
#pragma once

#include "registry/registry.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace registry {

inline constexpr size_t kMaxKeyNameLength = 255;
inline constexpr size_t kMaxValueNameLength = 16383;
// Keys nest at most this deep below the hive root.
inline constexpr size_t kMaxKeyDepth = 512;
// Values are rewritten with the whole hive on every change; keep them sane.
inline constexpr uint32_t kMaxValueLength = 1u << 20;

struct Node {
  std::string name;
  // In the order first set; add and remove them through putValue and
  // eraseValue, which keep the index of their names.
  std::vector<NamedValue> values;
  std::vector<std::unique_ptr<Node>> children;  // ordered by name, without case

  Node* child(std::string_view n);
  const Node* child(std::string_view n) const;
  // The child of that name, created when missing; *created tells which.
  Node& childOrNew(std::string_view n, bool* created = nullptr);
  bool removeChild(std::string_view n);
  NamedValue* value(std::string_view n);
  const NamedValue* value(std::string_view n) const;
  // Sets the value of that name, keeping its first name and place; true
  // when the stored type or bytes changed.
  bool putValue(std::string_view n, Value v);
  bool eraseValue(std::string_view n);

 private:
  // Value names folded to upper case -> place in values.
  std::unordered_map<std::string, size_t> valueIndex_;
};

// The bytes of a text value up to its first zero.
std::string textOf(const Value& v);

bool isValidKeyName(std::string_view name);
bool isValidValueName(std::string_view name);

// kOk, or kCorrupt when the text is not a hive of that name.
Status parseHive(std::string_view text, Hive hive, Node& root);
std::string formatHive(const Node& root, Hive hive);

}  // namespace registry
