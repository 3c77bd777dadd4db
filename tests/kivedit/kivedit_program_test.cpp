// The kivedit program without a display: the screenshot of the sample (a picture of the window
// with the highlighted text in it), and its arguments.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>

#include "kivedit_test_support.hpp"

namespace kiv::test {
namespace {

namespace fs = std::filesystem;

// Runs the built kivedit program as a child process without a display and checks what it leaves
// behind: exit status, both output streams, and the picture or PDF it was asked for. RunKivedit
// gathers the process results in a TRun, and the fixture gives each test a folder of its own for
// output files. Pictures are judged by counting pixels near an expected colour and PDFs by the
// text pdftotext finds, so small differences in font rendering do not matter.
const char* const kSample = KIV_TEST_DATA_DIR "/highlight/c/sample.c";

// Status is the exit code after a normal end and -1 after a crash or a kill, so a crash cannot
// pass for one of the program's own error codes.
struct TRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// Runs kivedit as a user without a display would.
TRun RunKivedit(const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The child would inherit these variables from the test run. Without them it has to cope with
  // the missing display by itself, which the "no display" case below depends on.
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(KIVEDIT_PATH), args);
  // A child that hangs for 60 seconds is killed. The second wait lets QProcess take note of that
  // end, so exitStatus reports a crash and Status becomes -1.
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
  }
  TRun r;
  r.Status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.Out = p.readAllStandardOutput().toStdString();
  r.Err = p.readAllStandardError().toStdString();
  return r;
}

// Pixels near a colour in a region.
int Near(const QImage& image, const QRect& rect, QColor c) {
  int n = 0;
  // QRect's bottom() and right() are the last row and column inside the rectangle, hence the "<="
  // in both loops.
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QColor p = image.pixelColor(x, y);
      // Each channel may differ by up to 39, which takes in many blended pixels at the edges of
      // letters. For green (0, 128, 0), the colour (39, 167, 39) counts and (40, 128, 0) does not.
      if (std::abs(p.red() - c.red()) < 40 && std::abs(p.green() - c.green()) < 40 && std::abs(p.blue() - c.blue()) < 40)
        ++n;
    }
  return n;
}

class KiveditProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep parallel runs and tests apart. SetUp still removes
    // the folder first, in case an earlier run with the same id left one.
    folder_ = fs::temp_directory_path() / ("kivedit-program-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  QString Out(const char* name) const { return QString::fromStdString((folder_ / name).string()); }
  fs::path folder_;
};

TEST_F(KiveditProgram, AScreenshotOfTheSampleShowsItsText) {
  const TRun r = RunKivedit({QStringLiteral("--screenshot"), Out("shot.png"), QStringLiteral("--size"),
                      QStringLiteral("900x600"), QString::fromLatin1(kSample)});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const QImage image(Out("shot.png"));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(900, 600));
  // The text area: mostly the white page, with the sample's comment green and keyword navy ink.
  const QRect text(60, 60, 700, 400);
  // The region has 700 x 400 = 280000 pixels, so more than 140000 must be near white. The ink
  // counts below are low floors, not exact values.
  EXPECT_GT(Near(image, text, Qt::white), text.width() * text.height() / 2);
  EXPECT_GT(Near(image, text, QColor(0, 128, 0)), 200) << "comment ink";
  EXPECT_GT(Near(image, text, QColor(0, 0, 128)), 100) << "keyword ink";
}

TEST_F(KiveditProgram, AScreenshotWearsTheThemeAsked) {
  const TRun r = RunKivedit({QStringLiteral("--screenshot"), Out("dark.png"), QStringLiteral("--theme"),
                      QStringLiteral("solarized-dark"), QString::fromLatin1(kSample)});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const QImage image(Out("dark.png"));
  // No --size is given here, so this also pins the default picture size.
  ASSERT_EQ(image.size(), QSize(1000, 700));
  const QRect text(60, 60, 700, 400);
  EXPECT_GT(Near(image, text, QColor(0, 43, 54)), text.width() * text.height() / 2) << "solarized's base03";
}

TEST_F(KiveditProgram, APdfOfTheSampleHoldsItsText) {
  const TRun r = RunKivedit({QStringLiteral("--print-pdf"), Out("sample.pdf"), QString::fromLatin1(kSample)});
  ASSERT_EQ(r.Status, 0) << r.Err;
  // Anything on the error stream fails the test, even when the PDF itself is good.
  EXPECT_EQ(r.Err, "") << "Qt's offscreen notices are kept to the program";
  QProcess tool;
  tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Out("sample.pdf"), QStringLiteral("-")});
  ASSERT_TRUE(tool.waitForFinished(30000));
  ASSERT_EQ(tool.exitCode(), 0);
  const std::string text = tool.readAllStandardOutput().toStdString();
  EXPECT_NE(text.find("sample.c"), std::string::npos) << "the header: " << text;
  EXPECT_NE(text.find("#include <stdio.h>"), std::string::npos) << text;
  EXPECT_NE(text.find("int main(int argc, char **argv)"), std::string::npos) << text;
  EXPECT_NE(text.find("fputs(\"after\", stderr);"), std::string::npos) << text;
}

TEST_F(KiveditProgram, ErrorsAreToldAndNothingIsWritten) {
  // Status 2 stands for arguments that are wrong in themselves, and 1 for a valid request that
  // cannot be carried out, such as a missing file, an unknown theme or no display.
  struct Case {
    QStringList Args;
    int Status;
    const char* Says;
  };
  // The 9x9 case has the right form but is still refused with the WIDTHxHEIGHT message, so the
  // size has a lower limit. The --theme case without an output option is a usage error even though
  // its file exists.
  const Case cases[] = {
      {{QStringLiteral("--screenshot")}, 2, "needs a file name"},
      {{QStringLiteral("--screenshot"), Out("x.png")}, 2, "one FILE"},
      {{QStringLiteral("--screenshot"), Out("x.png"), QStringLiteral("--size"), QStringLiteral("9x9"),
        QString::fromLatin1(kSample)},
       2,
       "WIDTHxHEIGHT"},
      {{QStringLiteral("--bogus")}, 2, "unknown option"},
      {{QStringLiteral("--theme"), QStringLiteral("nord"), QString::fromLatin1(kSample)}, 2, "belong to"},
      {{QStringLiteral("--screenshot"), Out("x.png"), Out("missing.c")}, 1, "missing.c"},
      {{QStringLiteral("--screenshot"), Out("x.png"), QStringLiteral("--theme"), QStringLiteral("no-such-theme"),
        QString::fromLatin1(kSample)},
       1,
       "no-such-theme"},
      {{QString::fromLatin1(kSample)}, 1, "no display"},
      {{QStringLiteral("--print-pdf"), Out("x.png"), Out("missing.c")}, 1, "missing.c"},
  };
  for (const Case& c : cases) {
    const TRun r = RunKivedit(c.Args);
    // EXPECT rather than ASSERT, so one failing case does not keep the rest from running; the
    // arguments in the message tell which one it was.
    EXPECT_EQ(r.Status, c.Status) << c.Args.join(' ').toStdString() << ": " << r.Err;
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
  }
  // One check covers the whole table because each case that names an output file names x.png. A
  // new case should use the same name.
  EXPECT_FALSE(fs::exists(folder_ / "x.png"));
}

TEST_F(KiveditProgram, HelpAndVersion) {
  const TRun help = RunKivedit({QStringLiteral("--help")});
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("--screenshot"), std::string::npos);
  const TRun version = RunKivedit({QStringLiteral("--version")});
  EXPECT_EQ(version.Status, 0);
  // rfind with start position 0 can match only at the beginning, so this tests that the output
  // starts with "kivedit ".
  EXPECT_EQ(version.Out.rfind("kivedit ", 0), 0u);
}

}  // namespace
}  // namespace kiv::test
