// The one way every window of the suite talks to the user through a modal
// box: message boxes and questions, the common file, folder, font and print
// dialogs, the program's own modal forms and the help viewer.
//
// The programs call prompts(); tests install a ScriptedPrompts, which records
// every request and plays back the answers queued for it.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QDialog;
class QFileDialog;
class QPrinter;
class QWidget;

namespace ui {

enum class Icon { None, Critical, Question, Exclamation, Information };

enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

// Numbered as the classic message-box answers (1 OK ... 7 No).
enum class Answer { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct Message {
  QString text;
  QString title;               // empty: the application title
  Icon icon = Icon::None;
  Buttons buttons = Buttons::Ok;
  int defaultButton = 0;       // 0, 1 or 2: which button Enter presses
};

// The classic style word: buttons in bits 0-2 (0 OK ... 5 Retry/Cancel),
// icon in bits 4-6 (16 critical, 32 question, 48 exclamation, 64
// information), default button in bits 8-9.
Message messageFromStyle(const QString& text, int style, const QString& title = QString());

// The title a box without one of its own shows.
QString applicationTitle();
void setApplicationTitle(const QString& title);

struct FileRequest {
  QString title;
  QString folder;              // starting folder; empty: the current one
  QString fileName;            // proposed name
  QString filter;              // Qt form: "Sistemi (*.qsy);;Tutti i file (*)"
  bool confirmOverwrite = true;  // save dialogs only
};

struct FolderRequest {
  QString title;
  QString folder;
};

struct FontRequest {
  QString title;
  QFont initial;
};

struct PrintRequest {
  QString title;
  int minPage = 0;             // 0, 0: no page range offered
  int maxPage = 0;
};

class PromptService {
 public:
  virtual ~PromptService();

  virtual void beep() = 0;
  virtual Answer message(const Message& m, QWidget* owner) = 0;
  // Each gives the chosen path, or an empty text when cancelled.
  virtual QString openFile(const FileRequest& r, QWidget* owner) = 0;
  virtual QString saveFile(const FileRequest& r, QWidget* owner) = 0;
  virtual QString chooseFolder(const FolderRequest& r, QWidget* owner) = 0;
  virtual std::optional<QFont> chooseFont(const FontRequest& r, QWidget* owner) = 0;
  // Sets up printer from the user's choice; false when cancelled.
  virtual bool setupPrinter(QPrinter& printer, const PrintRequest& r, QWidget* owner) = 0;
  // Runs one of the program's own modal forms; gives its result code.
  virtual int execDialog(QDialog& dialog) = 0;
  virtual bool openHelpPage(const QUrl& page) = 0;
};

// The service in use: the one installed, else the Qt one.
PromptService& prompts();
// Installs a service (not owned); nullptr goes back to the Qt one.
void setPrompts(PromptService* service);

// Shorthands over prompts().
Answer msgBox(const QString& text, int style = 0, const QString& title = QString(),
              QWidget* owner = nullptr);

// Real dialogs of Qt.
// Qt's file dialog made wide enough for its detail columns; the file
// prompts use it, and so may any window that shows one itself.
void FitFileDialog(QFileDialog& dialog);

class QtPrompts final : public PromptService {
 public:
  void beep() override;
  Answer message(const Message& m, QWidget* owner) override;
  QString openFile(const FileRequest& r, QWidget* owner) override;
  QString saveFile(const FileRequest& r, QWidget* owner) override;
  QString chooseFolder(const FolderRequest& r, QWidget* owner) override;
  std::optional<QFont> chooseFont(const FontRequest& r, QWidget* owner) override;
  bool setupPrinter(QPrinter& printer, const PrintRequest& r, QWidget* owner) override;
  int execDialog(QDialog& dialog) override;
  bool openHelpPage(const QUrl& page) override;
};

// Records every request; answers from queues filled by the test. A request
// with nothing queued gets the box's default button, a cancelled dialog or a
// form closed without a choice, and counts as unscripted.
class ScriptedPrompts final : public PromptService {
 public:
  enum class Kind { Beep, Message, OpenFile, SaveFile, Folder, Font, Print, Dialog, HelpPage };

  struct Record {
    Kind kind = Kind::Beep;
    Message message;           // Message: as shown, with the title resolved
    QString title;             // dialogs: their title (forms: window title)
    QString name;              // forms: object name; help: the page's URL
    FileRequest file;          // file dialogs: the request
    Answer answer = Answer::None;
    QString path;              // file and folder dialogs: the answer
    PrintRequest print;        // print dialogs: the request
  };

  struct PrintAnswer {
    bool accepted = true;
    int fromPage = 0;
    int toPage = 0;
  };
  // Settings the user changes in a print dialog (orientation, a PDF file ...).
  using PrinterDriver = std::function<void(QPrinter&)>;

  // Runs inside execDialog with the shown form: click its buttons there.
  using DialogDriver = std::function<void(QDialog&)>;

  void answer(Answer a) { answers_.push_back(a); }
  void answerPath(const QString& path) { paths_.push_back(path); }  // "" cancels
  void answerFont(std::optional<QFont> font) { fonts_.push_back(std::move(font)); }
  void answerPrint(PrintAnswer a, PrinterDriver setup = nullptr) {
    prints_.push_back(a);
    printSetups_.push_back(std::move(setup));
  }
  void answerDialog(DialogDriver driver) { drivers_.push_back(std::move(driver)); }
  void setHelpPageOpens(bool opens) { helpOpens_ = opens; }

  const std::vector<Record>& records() const { return records_; }
  std::vector<Record> messages() const;
  int beeps() const;
  int unscripted() const { return unscripted_; }
  // Answers queued and never asked for.
  size_t pending() const;
  void clear();

  void beep() override;
  Answer message(const Message& m, QWidget* owner) override;
  QString openFile(const FileRequest& r, QWidget* owner) override;
  QString saveFile(const FileRequest& r, QWidget* owner) override;
  QString chooseFolder(const FolderRequest& r, QWidget* owner) override;
  std::optional<QFont> chooseFont(const FontRequest& r, QWidget* owner) override;
  bool setupPrinter(QPrinter& printer, const PrintRequest& r, QWidget* owner) override;
  int execDialog(QDialog& dialog) override;
  bool openHelpPage(const QUrl& page) override;

 private:
  QString nextPath(Kind kind, const FileRequest& file, const QString& title);

  std::vector<Record> records_;
  std::deque<Answer> answers_;
  std::deque<QString> paths_;
  std::deque<std::optional<QFont>> fonts_;
  std::deque<PrintAnswer> prints_;
  std::deque<PrinterDriver> printSetups_;
  std::deque<DialogDriver> drivers_;
  bool helpOpens_ = true;
  int unscripted_ = 0;
};

// Installs a service for the life of the guard.
class ScopedPrompts {
 public:
  explicit ScopedPrompts(PromptService& service);
  ~ScopedPrompts();
  ScopedPrompts(const ScopedPrompts&) = delete;
  ScopedPrompts& operator=(const ScopedPrompts&) = delete;

 private:
  PromptService* previous_;
};

}  // namespace ui
