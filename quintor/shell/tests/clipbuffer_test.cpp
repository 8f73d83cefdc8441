/*
 * Checks the block of elements that is carried over the clipboard: how it is built, published,
 * found again and read back, and how bad blocks are refused. ClipReset starts a shared write
 * buffer, the ClipWrite calls append to it and ClipPublish puts it on the clipboard;
 * ClipOpenForPaste hands back a reader that moves through the block. An element is a slot number,
 * then items made of a name and data, each after its length, then an end mark, and a further mark
 * ends the block. Scripted prompts catch the messages a user would see.
 */
#include "quintor/clipbuffer.h"
#include "ui/clipboard.h"
#include "ui/prompt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <vector>

namespace {

using shell::ClipRead;

class ClipBuffer : public testing::Test {
 protected:
  void SetUp() override {
    shell::RegisterClipFormat();
    // The clipboard is shared by the whole process, so what an earlier test published must go.
    QGuiApplication::clipboard()->clear();
  }

  // The message numbers shown, by their texts.
  std::vector<QString> shown() const {
    std::vector<QString> out;
    for (const auto& r : script.messages()) out.push_back(r.message.text);
    return out;
  }

  // Declared before scope, which is built on it and so must be destroyed first.
  ui::ScriptedPrompts script;
  ui::ScopedPrompts scope{script};
};

// Four bytes, lowest first: 5 becomes 05 00 00 00 and -7 becomes F9 FF FF FF. The cast to unsigned
// makes the shift of a negative value a plain shift of its bits.
QByteArray le(int32_t v) {
  QByteArray b;
  for (int i = 0; i < 4; ++i) b.append(char(uint32_t(v) >> (8 * i)));
  return b;
}

// No terminating zeros, only lengths: item("data", "x") takes 4 + 4 + 4 + 1 = 13 bytes.
QByteArray item(const QByteArray& name, const QByteArray& data) {
  return le(int32_t(name.size())) + name + le(int32_t(data.size())) + data;
}

TEST(ClipFormat, ThePrivateFormatIsAMimeTypeOfItsOwn) {
  EXPECT_EQ(ui::PrivateFormatMime(QStringLiteral("Quintor1.0")), QStringLiteral("application/x-quintor-1.0"));
  EXPECT_EQ(ui::PrivateFormatMime(QStringLiteral("Quintarch")), QStringLiteral("application/x-quintarch"));
}

TEST_F(ClipBuffer, ABlockWrittenAndPublishedIsReadBackWhole) {
  shell::ClipReset();
  const QByteArray data("\x01\x00\x02\x00zz", 6);
  ASSERT_TRUE(shell::ClipWriteLong(5));  // kind slot
  ASSERT_TRUE(shell::ClipWriteLong(4));
  ASSERT_TRUE(shell::ClipWriteBytes(QByteArray("info")));
  ASSERT_TRUE(shell::ClipWriteLong(int32_t(data.size())));
  ASSERT_TRUE(shell::ClipWriteBytes(data));
  ASSERT_TRUE(shell::ClipWriteLong(shell::kClipElementEnd));
  ASSERT_TRUE(shell::ClipWriteLong(shell::kClipBlockEnd));
  const int32_t written = shell::ClipWritePos();
  // The slot, two lengths and two marks at 4 bytes each, plus 4 for the name and 6 of data: 30.
  EXPECT_EQ(written, 4 + 4 + 4 + 4 + 6 + 4 + 4);
  ASSERT_TRUE(shell::ClipPublish(nullptr));

  // The clipboard holds exactly the bytes written, under the private type.
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->data(QStringLiteral("application/x-quintor-1.0")).size(), written);
  EXPECT_TRUE(shell::ClipboardHasElements());

  auto reader = shell::ClipOpenForPaste();
  ASSERT_TRUE(reader.has_value());
  int32_t slot = -9;
  ASSERT_EQ(shell::ClipReadElementStart(*reader, slot), ClipRead::Ok);
  EXPECT_EQ(slot, 5);
  QString name;
  QByteArray got;
  ASSERT_EQ(shell::ClipReadItem(*reader, name, got), ClipRead::Ok);
  EXPECT_EQ(name, QStringLiteral("info"));
  EXPECT_EQ(got, data);
  // Each End also steps over its mark, which is why nothing remains afterwards.
  EXPECT_EQ(shell::ClipReadItem(*reader, name, got), ClipRead::End);
  EXPECT_EQ(shell::ClipReadElementStart(*reader, slot), ClipRead::End);
  EXPECT_EQ(reader->remaining(), 0);
  EXPECT_TRUE(script.messages().empty());
}

TEST_F(ClipBuffer, ExactlyTheCapacityFitsAndOneByteMoreFailsWithNothingPublished) {
  const QByteArray chunk(1000, 'a');
  shell::ClipReset();
  // 64 writes of 1000 bytes make 64000, exactly the capacity.
  for (int i = 0; i < 64; ++i) ASSERT_TRUE(shell::ClipWriteBytes(chunk));
  EXPECT_EQ(shell::ClipWritePos(), shell::kClipCapacity);
  ASSERT_TRUE(shell::ClipPublish(nullptr));
  const auto block = ui::PrivateClipboardData(QString::fromLatin1(shell::kClipFormatName));
  ASSERT_TRUE(block.has_value());
  EXPECT_EQ(block->size(), shell::kClipCapacity);

  // Removes the block just published, or the last check would find that one.
  QGuiApplication::clipboard()->clear();
  shell::ClipReset();
  for (int i = 0; i < 64; ++i) ASSERT_TRUE(shell::ClipWriteBytes(chunk));
  // The failed write drops the whole buffer, not just the last byte, so a cut-off block cannot be
  // published.
  EXPECT_FALSE(shell::ClipWriteBytes("b", 1));
  EXPECT_EQ(shown(), std::vector<QString>{QStringLiteral("Operazione abortita (memoria esaurita)")});
  EXPECT_EQ(shell::ClipSize(), 0);  // freed
  EXPECT_FALSE(shell::ClipPublish(nullptr));
  EXPECT_FALSE(shell::ClipboardHasElements());
}

TEST_F(ClipBuffer, AFirstWriteLargerThanTheCapacityIsRefusedToo) {
  shell::ClipReset();
  const QByteArray big(shell::kClipCapacity + 1, 'x');
  EXPECT_FALSE(shell::ClipWriteBytes(big));
  EXPECT_EQ(shown().size(), 1u);
  EXPECT_EQ(shell::ClipWritePos(), 0);
  EXPECT_FALSE(shell::ClipWriteBytes("x", -1));
}

TEST_F(ClipBuffer, PastingWithoutOurBlockSaysTheClipboardCannotBeRead) {
  QGuiApplication::clipboard()->setText(QStringLiteral("testo"));
  EXPECT_FALSE(shell::ClipboardHasElements());
  EXPECT_FALSE(shell::ClipOpenForPaste().has_value());
  // One message in all: asking ClipboardHasElements is silent, only the attempt to paste reports.
  EXPECT_EQ(shown(), std::vector<QString>{QStringLiteral("Impossibile accedere ai dati della clipboard")});
}

TEST_F(ClipBuffer, ReadsStopAtTheEndOfTheBlock) {
  shell::ClipReader r(QByteArray("ab\0\0\0cd", 7));
  QString text;
  // A string field takes its full 5 bytes though the text ends at the first zero.
  ASSERT_TRUE(shell::ClipReadString(r, text, 5));
  EXPECT_EQ(text, QStringLiteral("ab"));
  EXPECT_EQ(r.position(), 5);
  int32_t v = 0;
  EXPECT_FALSE(shell::ClipReadLong(r, v));  // 2 bytes left
  QByteArray bytes;
  EXPECT_FALSE(shell::ClipReadBytes(r, bytes, 3));
  EXPECT_FALSE(shell::ClipReadBytes(r, bytes, -1));
  // Refused reads leave the position alone, so the 2 remaining bytes can still be read.
  EXPECT_EQ(r.position(), 5);
  ASSERT_TRUE(shell::ClipReadBytes(r, bytes, 2));
  EXPECT_EQ(bytes, QByteArray("cd"));
}

TEST_F(ClipBuffer, BlocksWithBadLengthsOrNamesAreRefused) {
  const QByteArray good = le(5) + item("data", "\x01\x00");
  // Slots 31, 23, 0 and -7 already fail at the element start, while bad names and lengths fail
  // only at the item.
  const struct {
    const char* what;
    QByteArray block;
    ClipRead start;  // of the element
    ClipRead item;   // of its first item
  } cases[] = {
      {"negative name length", le(5) + le(-5) + "data", ClipRead::Ok, ClipRead::Bad},
      {"name past the end", le(5) + le(40) + "data", ClipRead::Ok, ClipRead::Bad},
      {"name too long", le(5) + item(QByteArray(32, 'n'), "x"), ClipRead::Ok, ClipRead::Bad},
      {"empty name", le(5) + item("", "x"), ClipRead::Ok, ClipRead::Bad},
      {"name with a folder", le(5) + item("..\\info", "x"), ClipRead::Ok, ClipRead::Bad},
      {"name with a slash", le(5) + item("a/b", "x"), ClipRead::Ok, ClipRead::Bad},
      {"name with a zero", le(5) + item(QByteArray("in\0fo", 5), "x"), ClipRead::Ok, ClipRead::Bad},
      {"data past the end", le(5) + le(4) + "data" + le(1000) + "xy", ClipRead::Ok, ClipRead::Bad},
      {"negative data length", le(5) + le(4) + "data" + le(-1), ClipRead::Ok, ClipRead::Bad},
      {"element stops mid-item", le(5) + le(4) + "da", ClipRead::Ok, ClipRead::Bad},
      {"slot out of the table", le(31) + item("data", "x"), ClipRead::Bad, ClipRead::Bad},
      {"empty slot", le(23) + item("data", "x"), ClipRead::Bad, ClipRead::Bad},
      {"root slot", le(0) + item("data", "x"), ClipRead::Bad, ClipRead::Bad},
      {"negative slot", le(-7), ClipRead::Bad, ClipRead::Bad},
      // A block that stops before its end mark ends as if it had one.
      {"no end mark", QByteArray(), ClipRead::End, ClipRead::Bad},
      {"half an end mark", QByteArray("\xfe\xff", 2), ClipRead::End, ClipRead::Bad},
      {"a good item", good, ClipRead::Ok, ClipRead::Ok},
  };
  for (const auto& c : cases) {
    shell::ClipReader r(c.block);
    int32_t slot = -1;
    const ClipRead start = shell::ClipReadElementStart(r, slot);
    EXPECT_EQ(start, c.start) << c.what;
    // Without a valid start there is no item to read, so the item column of such cases is not
    // compared.
    if (start != ClipRead::Ok) continue;
    QString name;
    QByteArray data;
    EXPECT_EQ(shell::ClipReadItem(r, name, data), c.item) << c.what;
  }
}

}  // namespace
