// The composite conditions (Link or Tra) that include a condition: a
// member reports its failures and scores to each of them. A fixed table,
// as a member takes part in at most a few composites and reports on every
// column without allocating.
#ifndef ENGINECOMMON_COND_REFS_H
#define ENGINECOMMON_COND_REFS_H

namespace enginecommon {

template <class Composite, int N = 10>
class CondRefs {
 public:
  static constexpr int kMaxRefs = N;

  // False for null or a full table.
  bool Add(Composite* ref) {
    if (!ref || count_ >= N)
      return false;
    refs_[count_++] = ref;
    return true;
  }
  // Every entry of ref goes; the others keep their order.
  void Drop(const Composite* ref) {
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
      if (refs_[i] != ref)
        refs_[kept++] = refs_[i];
    }
    for (int i = kept; i < count_; ++i)
      refs_[i] = nullptr;
    count_ = kept;
  }

  int count() const { return count_; }
  bool empty() const { return count_ == 0; }
  Composite* operator[](int i) const { return refs_[i]; }
  Composite* const* begin() const { return refs_; }
  Composite* const* end() const { return refs_ + count_; }

 private:
  Composite* refs_[N] = {};
  int count_ = 0;
};

}  // namespace enginecommon

#endif
