// Loading a large file without stopping the window: a thread of its own reads the file, builds the
// lines and highlights them with an editor and a highlighter that live on that thread alone, and
// the finished text store is then handed to the window's editor in one step (KM_TEXTSTORE). No
// core object is used by two threads at once: the thread's editor is gone before the store is
// handed over, and the store is touched only by the window's thread from then on. Progress is
// the bytes read; a cancel stops the reading at its next piece.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace kiv {

class TCustomKiv;

class TDocumentLoader : public QObject {
  Q_OBJECT

 public:
  enum class TPhase { Reading, Highlighting, Done, Failed, Cancelled };

  // Starts reading `path` at once. `language` is the short name of the bundled language the
  // text is to be highlighted with ("" for none): the editor it is handed to must have that
  // language's highlighter installed, so that the token values the thread stored are its own.
  TDocumentLoader(std::string path, std::string language, QObject* parent = nullptr);
  // Cancels. A thread still highlighting finishes alone and its text is freed (WaitForAll).
  ~TDocumentLoader() override;
  TDocumentLoader(const TDocumentLoader&) = delete;
  TDocumentLoader& operator=(const TDocumentLoader&) = delete;

  const std::string& Path() const { return path_; }
  const std::string& Language() const { return language_; }
  TPhase Phase() const;
  std::int64_t BytesRead() const;
  std::int64_t TotalBytes() const;
  // Stops the reading; nothing is reported after this.
  void Cancel();

  // After finished(true): the loaded text becomes `editor`'s, with an empty undo log, Modified
  // false and the caret at the start. Raises when there is nothing to hand over.
  void HandOver(TCustomKiv& editor);

  // Waits for every loader thread still at work; the program calls it before it ends.
  static void WaitForAll();

 public:
  // What the loader and its thread share (counts, the result); defined with the thread's code.
  struct TShared;

 signals:
  void progress(qint64 done, qint64 total);
  // The whole file is read; the text is being highlighted (no progress is known for that part).
  void highlighting();
  // The text is ready to be handed over (`ok`), or the file could not be read (`error`).
  void finished(bool ok, const QString& error);

 private:
  void Poll();

  std::string path_;
  std::string language_;
  std::shared_ptr<TShared> shared_;
  std::thread thread_;
  QTimer poll_;
  bool reportedHighlighting_ = false;
  bool reportedEnd_ = false;
};

}  // namespace kiv
