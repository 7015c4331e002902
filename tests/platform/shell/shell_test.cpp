// The desktop's "open": which address a document or a link becomes, which
// requests are refused, and that an accepted one reaches the desktop's
// opener (through a handler of our own scheme, so nothing is started).
#include "platform/shell/shell.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QObject>
#include <vector>

#include "tests/fixtures/guiapp.h"

namespace {

class TUrlCatcher : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> Urls;
 public slots:
  void Open(const QUrl& url) { Urls.push_back(url); }
};

// Records the requests instead of opening anything, while it lives.
struct RecordingHook {
  std::vector<shell::TShellOpenRequest> Requests;
  bool Answer = true;
  RecordingHook() {
    shell::SetShellOpenHook([this](const shell::TShellOpenRequest& r) {
      Requests.push_back(r);
      return Answer;
    });
  }
  ~RecordingHook() { shell::SetShellOpenHook(nullptr); }
};

TEST(ShellTarget, AddressesStayAddressesAndPathsBecomeFileUrls) {
  struct Case {
    const char* Target;
    const char* Url;
  };
  const Case cases[] = {
      {"https://www.korvelan.example/en", "https://www.korvelan.example/en"},
      {"mailto:sales@korvelan.example", "mailto:sales@korvelan.example"},
      {"  http://video.example/@korvelan  ", "http://video.example/@korvelan"},
      {"/tmp/report 1.pdf", "file:///tmp/report%201.pdf"},
      {"file:///tmp/a.pdf", "file:///tmp/a.pdf"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shell::ShellTargetUrl(QString::fromUtf8(c.Target)).toString(QUrl::FullyEncoded),
              QString::fromUtf8(c.Url))
        << c.Target;
  // A relative path is taken from the current folder.
  EXPECT_EQ(shell::ShellTargetUrl(QStringLiteral("out.csv")).toLocalFile(),
            QDir::current().absoluteFilePath(QStringLiteral("out.csv")));
  EXPECT_FALSE(shell::ShellTargetUrl(QStringLiteral("   ")).isValid());
}

TEST(ShellExecute, OpenVerbReachesTheHookOthersAreRefused) {
  RecordingHook hook;
  EXPECT_TRUE(shell::ShellExecute(QStringLiteral("open"), QStringLiteral("mailto:a@b.example")));
  EXPECT_TRUE(shell::ShellExecute(QString(), QStringLiteral("/tmp/x.pdf")));
  EXPECT_TRUE(shell::ShellOpen(QStringLiteral("https://www.korvelan.example/pl")));
  ASSERT_EQ(hook.Requests.size(), 3u);
  EXPECT_EQ(hook.Requests[0].Url.scheme(), QStringLiteral("mailto"));
  EXPECT_EQ(hook.Requests[1].Url.toLocalFile(), QStringLiteral("/tmp/x.pdf"));
  EXPECT_EQ(hook.Requests[2].FileName, QStringLiteral("https://www.korvelan.example/pl"));

  // Refused before the desktop is asked.
  EXPECT_FALSE(shell::ShellExecute(QStringLiteral("print"), QStringLiteral("/tmp/x.pdf")));
  EXPECT_FALSE(shell::ShellExecute(QStringLiteral("open"), QString()));
  EXPECT_FALSE(shell::ShellExecute(QStringLiteral("open"), QStringLiteral("/tmp/x.pdf"),
                                   QStringLiteral("-p")));
  EXPECT_EQ(hook.Requests.size(), 3u);

  // The desktop's refusal is the caller's answer.
  hook.Answer = false;
  EXPECT_FALSE(shell::ShellOpen(QStringLiteral("https://www.korvelan.example/de")));
}

TEST(ShellExecute, WithoutHookTheDesktopOpenerGetsTheAddress) {
  testsupport::GuiApp();
  TUrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("korvitest"), &catcher, "Open");
  EXPECT_TRUE(shell::ShellOpen(QStringLiteral("korvitest://contact/page")));
  QDesktopServices::unsetUrlHandler(QStringLiteral("korvitest"));
  ASSERT_EQ(catcher.Urls.size(), 1u);
  EXPECT_EQ(catcher.Urls[0].toString(), QStringLiteral("korvitest://contact/page"));
}

}  // namespace

#include "shell_test.moc"
