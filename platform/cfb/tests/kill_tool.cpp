// Kills a child process at a random moment while it changes a disk document
// through a long sequence of calls, then opens what it left: every run must
// give a sound document in which every element is as the completed calls
// left it and the interrupted call's element as before it or as after it.
//
//   cfb_killtest [runs [folder]]    (defaults: 500 runs, a fresh temporary folder)
//
// Prints the figures and exits 1 when any run fails.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "test_util.h"

namespace {

using namespace cfb;
using cfbtest::pattern;

// Paths are "name" or "folder/name"; a folder maps to nothing in `items`.
struct Model {
  // Kept sorted by path, so the n-th item that pick() takes is the same one in the child and in
  // the parent's replay.
  std::map<std::string, std::vector<uint8_t>> items;
  // In order of making, which nextOp() indexes, so both sides must keep the same order; same()
  // sorts its own copies.
  std::vector<std::string> folders;
};

// `at` is the write offset for Overwrite and Append but the new size for Truncate; `other` is the
// full new path for Rename and the target folder for Copy.
struct Op {
  enum Kind { Put, Overwrite, Append, Truncate, Destroy, Rename, MakeFolder, DropFolder, Copy } kind;
  std::string path, other;
  uint64_t at = 0;
  std::vector<uint8_t> bytes;
};

// Needs at least one item, as it takes a remainder by the count; nextOp() sees to that by choosing
// Put while there are fewer than four.
std::string pick(std::mt19937& rng, const Model& m) {
  auto it = m.items.begin();
  std::advance(it, rng() % m.items.size());
  return it->first;
}

// The choice depends only on the generator's state, the model and the serial. The parent can
// therefore work out the child's calls again from the seed, provided it applies each one to its
// model before asking for the next, as the child does.
Op nextOp(std::mt19937& rng, const Model& m, int serial) {
  Op op;
  const uint32_t r = rng() % 100;
  // Six in ten are 0 to 599 bytes, three in ten 3000 to 5999, and one in ten 10000 to 49999.
  auto size = [&] {
    const uint32_t k = rng() % 10;
    return size_t(k < 6 ? rng() % 600 : k < 9 ? 3000 + rng() % 3000 : 10000 + rng() % 40000);
  };
  if (m.items.size() < 4 || r < 30) {
    op.kind = Op::Put;
    std::string base = "item" + std::to_string(rng() % 40);
    op.path = !m.folders.empty() && rng() % 3 == 0 ? m.folders[rng() % m.folders.size()] + "/" + base : base;
    op.bytes = pattern(size(), uint32_t(serial));
  } else if (r < 45) {
    op.kind = Op::Overwrite;
    op.path = pick(rng, m);
    const size_t have = m.items.at(op.path).size();
    // Starts inside the item, or at 0 in an empty one, but may run past its end: 50 bytes at 90 in
    // an item of 100 make it 140 long.
    op.at = have ? rng() % have : 0;
    op.bytes = pattern(1 + rng() % 2000, uint32_t(serial));
  } else if (r < 60) {
    op.kind = Op::Append;
    op.path = pick(rng, m);
    op.at = m.items.at(op.path).size();
    op.bytes = pattern(1 + rng() % 5000, uint32_t(serial));
  } else if (r < 67) {
    op.kind = Op::Truncate;
    op.path = pick(rng, m);
    op.at = m.items.at(op.path).size() / 2;
  } else if (r < 77) {
    op.kind = Op::Destroy;
    op.path = pick(rng, m);
  } else if (r < 87) {
    op.kind = Op::Rename;
    op.path = pick(rng, m);
    const size_t slash = op.path.find('/');
    const std::string dir = slash == std::string::npos ? "" : op.path.substr(0, slash + 1);
    // The item stays in its folder, and the serial keeps the new name from meeting an existing
    // one: at call 52, "folder1/item7" becomes "folder1/renamed52".
    op.other = dir + "renamed" + std::to_string(serial);
  } else if (r < 91 && m.folders.size() >= 2) {
    // Over the items of the same names, small ones among them.
    op.kind = Op::Copy;
    // The step from a is 1 to size - 1, so b is never a: with three folders and a = 2, b is 0 or
    // 1.
    const size_t a = rng() % m.folders.size(), b = (a + 1 + rng() % (m.folders.size() - 1)) % m.folders.size();
    op.path = m.folders[a];
    op.other = m.folders[b];
  } else if (r < 95 || m.folders.empty()) {
    op.kind = Op::MakeFolder;
    // With just four names, this often replaces a folder that has items. Draws of 87 to 90 also
    // end here while there are fewer than two folders to copy between.
    op.path = "folder" + std::to_string(rng() % 4);
  } else {
    op.kind = Op::DropFolder;
    op.path = m.folders[rng() % m.folders.size()];
  }
  return op;
}

// Must have the same effect on the model as run() has on the document, since a difference between
// them would be counted as a failed run.
void apply(Model& m, const Op& op) {
  switch (op.kind) {
    case Op::Put: m.items[op.path] = op.bytes; break;
    case Op::Overwrite:
    case Op::Append: {
      auto& v = m.items[op.path];
      // Only grows the item, so an overwrite in the middle keeps the bytes after it.
      if (v.size() < op.at + op.bytes.size()) v.resize(op.at + op.bytes.size());
      std::copy(op.bytes.begin(), op.bytes.end(), v.begin() + long(op.at));
      break;
    }
    case Op::Truncate: m.items[op.path].resize(op.at); break;
    case Op::Destroy: m.items.erase(op.path); break;
    case Op::Rename: {
      auto v = std::move(m.items[op.path]);
      m.items.erase(op.path);
      m.items[op.other] = std::move(v);
      break;
    }
    case Op::MakeFolder:
    case Op::DropFolder: {
      // Making a folder replaces one of that name, with its content.
      for (auto it = m.items.begin(); it != m.items.end();)
        it = it->first.rfind(op.path + "/", 0) == 0 ? m.items.erase(it) : std::next(it);
      // Taken out before it is added again, so a folder made anew is listed once and moves to the
      // end.
      std::erase(m.folders, op.path);
      if (op.kind == Op::MakeFolder) m.folders.push_back(op.path);
      break;
    }
    case Op::Copy: {
      const std::string from = op.path + "/", to = op.other + "/";
      // Gathered first, so that `items` gains nothing while it is walked. Items of the target
      // folder with no namesake in the source stay.
      std::map<std::string, std::vector<uint8_t>> copies;
      for (const auto& [path, bytes] : m.items)
        if (path.rfind(from, 0) == 0) copies[to + path.substr(from.size())] = bytes;
      for (auto& [path, bytes] : copies) m.items[path] = std::move(bytes);
      break;
    }
  }
}

std::u16string u16(const std::string& s) { return cfbtest::u(s); }

// The storage holding path's last component, and that component.
Status locate(Storage& root, const std::string& path, std::shared_ptr<Storage>& parent,
              std::u16string& name, std::shared_ptr<Storage>& keep) {
  // For a path without a folder, `parent` is left as the caller set it, which in run() is the
  // root.
  const size_t slash = path.find('/');
  name = u16(slash == std::string::npos ? path : path.substr(slash + 1));
  if (slash == std::string::npos) return kOk;
  Status s = root.openStorage(u16(path.substr(0, slash)), keep);
  parent = keep;
  return s;
}

Status run(Storage& root, std::shared_ptr<Storage> rootPtr, const Op& op) {
  std::shared_ptr<Storage> parent = rootPtr, keep;
  std::u16string name;
  Status s = locate(root, op.path, parent, name, keep);
  if (s != kOk) return s;
  std::shared_ptr<Stream> stream;
  uint32_t n = 0;
  switch (op.kind) {
    case Op::Put: return parent->replaceStream(name, op.bytes.data(), uint32_t(op.bytes.size()));
    case Op::Overwrite:
    case Op::Append:
      if ((s = parent->openStream(name, stream)) != kOk || (s = stream->seek(op.at)) != kOk) return s;
      return stream->write(op.bytes.data(), uint32_t(op.bytes.size()), n);
    case Op::Truncate:
      if ((s = parent->openStream(name, stream)) != kOk) return s;
      return stream->setSize(op.at);
    case Op::Destroy: return parent->destroyElement(name);
    // The call wants the bare name. Without a slash, find() gives npos, and npos + 1 wraps to 0,
    // so the whole string is passed.
    case Op::Rename: return parent->renameElement(name, u16(op.other.substr(op.other.find('/') + 1)));
    case Op::MakeFolder: {
      std::shared_ptr<Storage> f;
      return root.createStorage(name, f);
    }
    case Op::DropFolder: return root.destroyElement(name);
    case Op::Copy: {
      std::shared_ptr<Storage> from, to;
      if ((s = root.openStorage(name, from)) != kOk || (s = root.openStorage(u16(op.other), to)) != kOk)
        return s;
      return from->copyTo(*to);
    }
  }
  return kInvalidParameter;
}

// The document as found; false when something does not read.
bool readBack(const std::string& path, Model& out) {
  // Goes one folder deep, as the paths of the model do; `out` must come in empty, since what is
  // found is added to it.
  std::shared_ptr<Storage> root;
  if (openFile(path, root) != kOk) return false;
  std::vector<ElementStat> top;
  if (root->enumerate(top) != kOk) return false;
  for (const ElementStat& e : top) {
    const std::string name = cfbtest::narrow(e.name);
    if (e.type == ElementType::Stream) {
      if (!cfbtest::getStream(*root, e.name, out.items[name])) return false;
      continue;
    }
    out.folders.push_back(name);
    std::shared_ptr<Storage> f;
    std::vector<ElementStat> inner;
    if (root->openStorage(e.name, f) != kOk || f->enumerate(inner) != kOk) return false;
    for (const ElementStat& i : inner)
      if (!cfbtest::getStream(*f, i.name, out.items[name + "/" + cfbtest::narrow(i.name)])) return false;
  }
  root->close();
  std::sort(out.folders.begin(), out.folders.end());
  return true;
}

// Takes copies because sorting the caller's folders would change what nextOp() picks from them.
// Folders are compared on their own, as an empty one leaves no trace in `items`.
bool same(Model a, Model b) {
  std::sort(a.folders.begin(), a.folders.end());
  std::sort(b.folders.begin(), b.folders.end());
  return a.items == b.items && a.folders == b.folders;
}

constexpr int kOps = 3000;

// The child: every call, then its serial number down the pipe.
[[noreturn]] void child(const std::string& path, uint32_t seed, int fd) {
  // Leaves by _exit throughout, so that output buffered in the parent before the fork is not
  // printed a second time.
  std::shared_ptr<Storage> root;
  if (openFile(path, root) != kOk) _exit(2);
  std::mt19937 rng(seed);
  Model m;
  for (int i = 0; i < kOps; ++i) {
    Op op = nextOp(rng, m, i);
    if (run(*root, root, op) != kOk) _exit(3);
    apply(m, op);
    // Sent only after the call has returned, so a serial in the pipe proves its call complete. A
    // kill between the two leaves a completed call unreported, which is why the parent also
    // accepts the state one call further on.
    if (write(fd, &i, sizeof i) != sizeof i) _exit(4);
  }
  root->close();
  _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 500;
  cfbtest::TempDir tmp;
  const std::string dir = argc > 2 ? argv[2] : tmp.path();
  const std::string path = dir + "/killed.cfb";
  std::mt19937 timing(12345);
  int sound = 0, asBefore = 0, asAfter = 0, hot = 0, finished = 0, failed = 0;
  for (int r = 0; r < runs; ++r) {
    std::filesystem::remove(path);
    {
      std::shared_ptr<Storage> root;
      if (createFile(path, root) != kOk) return 2;
      root->close();
    }
    int fds[2];
    if (pipe(fds) != 0) return 2;
    // Fixed by the run's number (1, 7920, 15839 and so on), so a failed run's calls can be
    // produced again.
    const uint32_t seed = uint32_t(r) * 7919u + 1;
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      child(path, seed, fds[1]);
    }
    // While the parent held this end too, the reads below would never come to an end of file.
    close(fds[1]);
    // Let it get going, then kill it at a moment of our choosing.
    int first = -1;
    // Waits for the first completed call. If the child ends without one, the read finds the end of
    // the pipe and -1 stands for no call.
    if (read(fds[0], &first, sizeof first) != sizeof first) first = -1;
    usleep(useconds_t(timing() % 40000));
    // A child that has already ended is not reaped until waitpid, so the signal can't reach
    // another process and its own exit status stands.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Serials sent before the kill are still in the pipe; the last of them is the last call known
    // complete.
    int last = first, next;
    while (read(fds[0], &next, sizeof next) == sizeof next) last = next;
    close(fds[0]);
    if (WIFEXITED(status)) {
      if (WEXITSTATUS(status) != 0) {
        std::printf("run %d: the child failed (%d)\n", r, WEXITSTATUS(status));
        ++failed;
        continue;
      }
      ++finished;
    }
    // A journal whose header is still valid: the kill came before the close.
    const std::vector<uint8_t> journal = cfbtest::readFile(journalPath(path));
    if (journal.size() >= 32 && std::string(journal.begin(), journal.begin() + 7) == "CFBJRNL") ++hot;

    // Models after the acknowledged calls and after one more.
    std::mt19937 rng(seed);
    // With last = 41, `done` gets calls 0 to 41 and `more` call 42 as well; after the final call
    // the two are equal.
    Model done, more;
    for (int i = 0; i <= last; ++i) apply(done, nextOp(rng, done, i));
    more = done;
    if (last + 1 < kOps) apply(more, nextOp(rng, more, last + 1));

    Model found;
    std::string why;
    cfbtest::RawDoc raw;
    const bool readable = readBack(path, found);
    // Comes after readBack(), so the bytes parsed are those of the file once its journal has been
    // played.
    const bool parses = cfbtest::parseRaw(cfbtest::readFile(path), raw, why);
    if (!readable || !parses) {
      std::printf("run %d: killed after call %d, the document does not %s %s\n", r, last,
                  readable ? "parse:" : "read", why.c_str());
      ++failed;
      continue;
    }
    // Tested first, so a call that changes nothing, such as halving an empty item, counts as
    // before.
    if (same(found, done)) {
      ++asBefore;
    } else if (same(found, more)) {
      ++asAfter;
    } else {
      std::printf("run %d: killed after call %d, neither before nor after the next call\n", r, last);
      ++failed;
      continue;
    }
    ++sound;
  }
  std::printf("%d runs: %d whole (%d as before the interrupted call, %d as after it), "
              "%d left a journal to play back, %d finished before the kill, %d failed\n",
              runs, sound, asBefore, asAfter, hot, finished, failed);
  return failed == 0 ? 0 : 1;
}
