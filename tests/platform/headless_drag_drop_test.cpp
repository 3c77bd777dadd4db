// Headless drag and drop: registration, playing a drop over the target, the editor's own drags.
#include "platform/headless/headless_drag_drop.hpp"

#include <gtest/gtest.h>

#include "platform/exceptions.hpp"

namespace kiv {
namespace {

// Plays drags without a mouse or a window system: a drop from outside over the registered target,
// and drags that the program starts itself. The outcome of an own drag is queued first and used up
// by the next DoDragDrop, which limits it to the allowed effects. The target here logs its calls,
// takes only text, and answers copy with Control held and move without. Tests compare the returned
// effect with the logs of target, source and service.
class LoggingTarget : public TDropTarget {
 public:
  TDropEffect DragEnter(TDataObject& data, TDragKeyState keys, TPoint p) override {
    log.push_back("enter " + std::to_string(p.X) + "," + std::to_string(p.Y));
    return data.HasFormat(CF_TEXT) ? ((keys & mkControl) ? deCopy : deMove) : deNone;
  }
  TDropEffect DragOver(TDragKeyState keys, TPoint p) override {
    log.push_back("over " + std::to_string(p.X) + "," + std::to_string(p.Y));
    return (keys & mkControl) ? deCopy : deMove;
  }
  void DragLeave() override { log.push_back("leave"); }
  TDropEffect Drop(TDataObject& data, TDragKeyState keys, TPoint) override {
    // The "?" stands in when the data has no text, so a drop that should have been refused shows
    // up in the log.
    log.push_back("drop " + data.GetData(CF_TEXT).value_or("?"));
    return (keys & mkControl) ? deCopy : deMove;
  }
  std::vector<std::string> log;
};

TEST(HeadlessDragDrop, PlaysEnterOverAndDropOnTheRegisteredTarget) {
  THeadlessDragDrop dd;
  LoggingTarget target;
  TMemoryDataObject data;
  data.SetData(CF_TEXT, "hello");
  // With no target registered, playing a drop is an error and not a quiet refusal.
  EXPECT_THROW(dd.PlayDrop(data, 0, {}, {}), Exception);
  dd.RegisterDropTarget(&target);
  // The first point is used for the enter and the second for the over. The returned effect is the
  // target's answer to the drop, copy here because Control is held.
  EXPECT_EQ(dd.PlayDrop(data, mkControl, TPoint{10, 20}, TPoint{30, 40}), deCopy);
  EXPECT_EQ(target.log, (std::vector<std::string>{"enter 10,20", "over 30,40", "drop hello"}));
  EXPECT_EQ(dd.PlayDrop(data, 0, {}, {}), deMove);
}

TEST(HeadlessDragDrop, ARefusedEnterEndsWithLeave) {
  THeadlessDragDrop dd;
  LoggingTarget target;
  dd.RegisterDropTarget(&target);
  TMemoryDataObject files;
  files.SetFileNames({"/tmp/a.txt", "/tmp/b.txt"});
  EXPECT_TRUE(files.HasFormat(CF_HDROP));
  EXPECT_FALSE(files.HasFormat(CF_TEXT));
  EXPECT_EQ(dd.PlayDrop(files, 0, {}, {}), deNone);
  // A target that answers none on entering gets neither an over nor a drop, but is still told to
  // leave so that it can tidy up.
  EXPECT_EQ(target.log, (std::vector<std::string>{"enter 0,0", "leave"}));
  EXPECT_EQ(files.FileNames().size(), 2u);
}

TEST(HeadlessDragDrop, OwnDragsTakeQueuedResultsWithinTheAllowedEffects) {
  THeadlessDragDrop dd;
  TMemoryDataObject data;
  // One result serves one drag. The first call takes a move; the second takes the other move,
  // which a copy-only source turns into none.
  dd.QueueDragResult(deMove);
  dd.QueueDragResult(deMove);
  EXPECT_EQ(dd.DoDragDrop(data, deCopy | deMove), deMove);
  EXPECT_EQ(dd.DoDragDrop(data, deCopy), deNone);  // a read-only source allows copy only
  EXPECT_EQ(dd.DoDragDrop(data, deCopy), deNone);  // nothing queued: cancelled
  EXPECT_EQ(dd.LastDragData(), &data);
  // The log shows the effect after that limit, so the refused move appears as none.
  EXPECT_EQ(dd.Calls(), (std::vector<std::string>{"drag start copy,move -> move", "drag start copy -> none",
                                                  "drag start copy -> none"}));
}

// A drop source that answers as told and writes what it was asked.
class ScriptedSource : public TDropSource {
 public:
  // Logs the question and returns the preset answer, which lets a test choose whether the source
  // drops, goes on or cancels.
  TDragAction QueryContinueDrag(bool escape, TDragKeyState keys) override {
    log.push_back(std::string("query ") + (escape ? "escape " : "") + std::to_string(keys));
    return answer;
  }
  bool GiveFeedback(TDropEffect effect) override {
    log.push_back("feedback " + std::to_string(effect));
    return true;
  }
  TDragAction answer = TDragAction::daDrop;
  std::vector<std::string> log;
};

TEST(HeadlessDragDrop, AQueuedDragOntoATargetIsPlayedThereAndTheSourceDecidesTheDrop) {
  THeadlessDragDrop dd;
  LoggingTarget target;
  TMemoryDataObject data;
  data.SetData(CF_TEXT, "moved");
  ScriptedSource source;
  dd.QueueDragOnto(target, TPoint{1, 2}, TPoint{3, 4});
  EXPECT_EQ(dd.DoDragDrop(data, deCopy | deMove, source), deMove);
  EXPECT_EQ(target.log, (std::vector<std::string>{"enter 1,2", "over 3,4", "drop moved"}));
  // Feedback is given once for the enter and once for the over, each with the target's move,
  // logged as 2. Only then is the source asked, and its answer leads to the drop.
  EXPECT_EQ(source.log, (std::vector<std::string>{"feedback 2", "feedback 2", "query 0"}));
  // A source that goes on instead of dropping: the target is left.
  target.log.clear();
  source.answer = TDragAction::daContinue;
  dd.QueueDragOnto(target, TPoint{1, 2}, TPoint{3, 4}, mkControl);
  EXPECT_EQ(dd.DoDragDrop(data, deCopy | deMove, source), deNone);
  EXPECT_EQ(target.log, (std::vector<std::string>{"enter 1,2", "over 3,4", "leave"}));
  // The drop's answer within the allowed effects.
  target.log.clear();
  source.answer = TDragAction::daDrop;
  dd.QueueDragOnto(target, TPoint{1, 2}, TPoint{3, 4});
  // The target has already carried out its drop and answered move. Only copy is allowed, so the
  // caller is told none even though the log ends with the drop.
  EXPECT_EQ(dd.DoDragDrop(data, deCopy, source), deNone);
  EXPECT_EQ(target.log.back(), "drop moved");
}

TEST(HeadlessDragDrop, AnEscapeOverATargetCancelsAndLeavesIt) {
  THeadlessDragDrop dd;
  LoggingTarget target;
  TMemoryDataObject data;
  data.SetData(CF_TEXT, "x");
  ScriptedSource source;
  source.answer = TDragAction::daCancel;
  // Escape comes at the entry point, so no over is played. The source sees the escape flag,
  // cancels, and the target is left without a drop.
  dd.QueueDragEscape(target, TPoint{5, 5});
  EXPECT_EQ(dd.DoDragDrop(data, deCopy | deMove, source), deNone);
  EXPECT_EQ(target.log, (std::vector<std::string>{"enter 5,5", "leave"}));
  EXPECT_EQ(source.log.back(), "query escape 1");
  // A queued effect asks the source too: a drop for an effect, Escape for none.
  source.log.clear();
  source.answer = TDragAction::daDrop;
  dd.QueueDragResult(deCopy);
  EXPECT_EQ(dd.DoDragDrop(data, deCopy | deMove, source), deCopy);
  // A queued plain effect involves no target, so the source is asked once and gets no feedback.
  EXPECT_EQ(source.log, (std::vector<std::string>{"query 0"}));
}

TEST(HeadlessDragDrop, RegistrationAndShellDrops) {
  THeadlessDragDrop dd;
  LoggingTarget target;
  dd.RegisterDropTarget(&target);
  dd.AcceptFiles(true);
  EXPECT_TRUE(dd.AcceptsFiles());
  dd.RevokeDropTarget();
  EXPECT_EQ(dd.Target(), nullptr);
  // Before a shell drop is set, the drop point is -1,-1, which can't be confused with a drop at
  // the origin.
  EXPECT_EQ(dd.DropPoint(), (TPoint{-1, -1}));
  dd.SetShellDrop({"/x"}, TPoint{5, 6});
  EXPECT_EQ(dd.DroppedFiles(), std::vector<std::string>{"/x"});
  EXPECT_EQ(dd.DropPoint(), (TPoint{5, 6}));
  // Only the calls that change the registration are logged; setting and reading the shell drop
  // leave no entry.
  EXPECT_EQ(dd.Calls(), (std::vector<std::string>{"register", "accept files on", "revoke"}));
}

}  // namespace
}  // namespace kiv
