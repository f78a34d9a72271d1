// Whole newspaper issues against the demo site: direct and through the
// proxy, the files checked one by one, QuickDownload, copy-out.
#include "tests/e2e/e2e_fixture.h"

#include "processing/find_links.h"
#include "processing/safe_file_name.h"
#include "settings/utf8_text.h"
#include "tests/support/issue_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Checks the issue on disk against the workflow's own record of it and
// against the bytes the site serves.
void ExpectWholeNewspaperIssue(E2ERun& run) {
    const WorkflowState& st = run.app.state;
    ASSERT_GT(st.PageCount, 20);
    const QString expectedName =
        QString::fromLatin1(st.IssueDateNumeric.right(4) + "." + st.IssueDateNumeric.mid(3, 2) +
                            "." + st.IssueDateNumeric.left(2));
    EXPECT_EQ(QFileInfo(run.folder()).fileName(), expectedName) << "FolderFormat 3";
    EXPECT_EQ(st.IssueDateNumeric.size(), 10);

    for (int n = 1; n <= st.PageCount; ++n) {
        const QString name = QString("page%1.html").arg(n);
        const ByteText page = run.file(name);
        ASSERT_FALSE(page.isEmpty()) << name.toStdString();
        EXPECT_TRUE(page.endsWith("\r\n"));
        EXPECT_FALSE(page.contains("%prevpage%") || page.contains("%nextpage%"));
        EXPECT_EQ(page.contains("href=\"page" + ByteText::number(n - 1) + ".html\""), n > 1);
        EXPECT_EQ(page.contains("href=\"page" + ByteText::number(n + 1) + ".html\""),
                  n < st.PageCount);
        EXPECT_EQ(page.count("<a href=\"index.htm\">"), 1) << "back to the contents";
        EXPECT_FALSE(page.contains("/_img/logo.gif")) << "the logo gives way to the date";
        EXPECT_TRUE(page.contains(st.IssueDate));
    }
    EXPECT_FALSE(run.exists(QString("page%1.html").arg(st.PageCount + 1)));

    const ByteText index = run.file("index.htm");
    EXPECT_TRUE(index.contains("(" + st.IssueNumber + ")</div>"));
    for (int n = 1; n <= st.PageCount; ++n)
        EXPECT_TRUE(index.contains("<li><a href=\"page" + ByteText::number(n) +
                                   ".html\" class=\"b\">" + st.PageTitles.at(n - 1) + "</a>"));
    EXPECT_EQ(index.count("class=\"error\""),
              run.home.read("data/index.dat").count("class=\"error\""))
        << "no page links to the live site";
    for (const char* companion : {"kp.css", "img/t-01.gif", "img/t-02.gif"})
        EXPECT_TRUE(run.exists(companion)) << companion;

    ASSERT_GT(st.ImageCount, 0);
    for (const ByteText& image : st.ImageList) {
        const QString name = FileNameOf(ImageFileName(image));
        const ByteText served = run.fetchBody(run.site.newspaper(), image);
        ASSERT_FALSE(served.isEmpty());
        EXPECT_EQ(run.file("img/" + name), served) << image.toStdString();
    }
    EXPECT_EQ(run.controller.Stat, Loaded);
    EXPECT_TRUE(run.idle());
}

TEST(NewspaperDownload, WholeIssueDirect) {
    E2ERun run;
    ASSERT_TRUE(run.ready()) << run.site.error().toStdString();
    run.Download(NewspaperSource);
    ExpectWholeNewspaperIssue(run);
    EXPECT_TRUE(run.messenger.shown().isEmpty());
    EXPECT_TRUE(run.requestLines().contains("GET /daily/archive/ HTTP/1.0"));
    EXPECT_EQ(run.view.SelectionsOpened(), 1);
    EXPECT_FALSE(run.ended) << "an interactive run goes on";
    EXPECT_TRUE(run.statuses.contains(workflow_text::PageCounter(1, run.app.state.PageCount)));
    EXPECT_TRUE(run.statuses.contains(
        workflow_text::ImageCounter(run.app.state.ImageCount, run.app.state.ImageCount)));
}

// An archive the search index has never seen (the first run of a version
// with search, a deleted index) is indexed whole after the download, which
// takes seconds for years of issues: the window goes on answering and
// counts them in its status line.
TEST(NewspaperDownload, AnArchiveWithoutASearchIndexIsCountedIntoItWhileTheWindowAnswers) {
    // No pictures: the whole indexing is waited for, none of it runs beside them.
    E2ERun run({"--images", "0"});
    ASSERT_TRUE(run.ready()) << run.site.error().toStdString();
    const int before =
        int(MakeGeneratedArchive(run.home.file("Download"), 400, QDate(2006, 11, 22)).size());
    const QString counting = U("Индексация архива: ");
    int ticksWhileCounting = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { ticksWhileCounting += run.controller.Stat.startsWith(counting); });
    ticker.start(5);
    run.Download(NewspaperSource);
    ticker.stop();

    const QStringList counts = run.statuses.filter(counting);
    ASSERT_FALSE(counts.isEmpty()) << run.statuses.join('\n').toStdString();
    EXPECT_TRUE(counts.last().endsWith(QString(" из %1").arg(before + 1)))
        << counts.last().toStdString();
    EXPECT_GT(ticksWhileCounting, 0) << "the window answered while the archive was indexed";
    EXPECT_TRUE(run.statuses.contains(U("Поисковый индекс построен по всему архиву")));
    EXPECT_TRUE(run.idle());
}

TEST(NewspaperDownload, TheProgressBarRunsFromZeroToAHundredAndGoesAtIdle) {
    E2ERun run;
    ASSERT_TRUE(run.ready());
    QProgressBar* bar = run.window.Progress;
    EXPECT_TRUE(bar->isHidden()) << "hidden at idle";
    // Every step reaches the rules; the bar shows the latest once a frame.
    QList<int> steps, shown;
    QStringList titles;
    bool shownWhileMoving = true;
    QObject::connect(&run.controller, &MainController::changed, [&] {
        if (run.controller.ProgressVisible &&
            (steps.isEmpty() || steps.last() != run.controller.ProgressPercent))
            steps << run.controller.ProgressPercent;
    });
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        shown << value;
        shownWhileMoving = shownWhileMoving && bar->isVisible();
    });
    QObject::connect(&run.window, &QWidget::windowTitleChanged,
                     [&](const QString& title) { titles << title; });
    const int before = bar->value();
    run.Download(NewspaperSource);

    EXPECT_EQ(before, 0);
    ASSERT_GT(steps.size(), 20) << "it moves page by page and picture by picture";
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_EQ(steps.last(), 100);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_TRUE(shownWhileMoving);
    EXPECT_TRUE(bar->isHidden()) << "hidden again at idle";
    const QString tail = QString::fromUtf8("% — ") + run.controller.Caption;
    EXPECT_TRUE(std::any_of(titles.begin(), titles.end(), [&](const QString& t) {
        return t.endsWith(tail) && t != tail;
    })) << "the percentage leads the title while downloading";
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.window.windowTitle() == run.controller.Caption; }))
        << "no percentage at idle";
    EXPECT_EQ(run.controller.Stat, Loaded);
}

TEST(NewspaperDownload, WholeIssueThroughTheProxyWithAuthorisationThenDirectAgain) {
    E2ERun run({"--proxy-auth", "reader:secret"});
    ASSERT_TRUE(run.ready());
    run.UseAuthorisedProxy();
    Settings& s = run.app.settings;
    s.UseCashe = false;
    run.Download(NewspaperSource);
    const QList<ByteText> heads = run.site.requests();
    ExpectWholeNewspaperIssue(run);
    ASSERT_FALSE(heads.isEmpty());
    for (const ByteText& head : heads) {
        EXPECT_TRUE(head.startsWith("GET http://")) << head.toStdString();
        EXPECT_TRUE(head.contains("Proxy-Authorization: Basic cmVhZGVyOnNlY3JldA==\r\n"));
    }

    // Switched off in the settings, the proxy is no longer used.
    s.UseProxy = false;
    s.QuickDownload = false;
    run.site.clearRequestLog();
    run.Download(NewspaperSource);
    EXPECT_EQ(run.controller.Stat, Loaded);
    for (const ByteText& head : run.site.requests()) {
        EXPECT_TRUE(head.startsWith("GET /")) << head.toStdString();
        EXPECT_FALSE(head.contains("Proxy-Authorization"));
    }
}

TEST(NewspaperDownload, QuickDownloadSparesTheSecondMainPageFetch) {
    E2ERun run;
    ASSERT_TRUE(run.ready());
    run.app.settings.QuickDownload = true;
    run.Download(NewspaperSource);
    run.Download(NewspaperSource);
    EXPECT_EQ(run.requestsFor("/"), 1);
    EXPECT_EQ(run.requestsFor("/daily/archive/"), 2) << "the archive always goes to the site";

    run.app.settings.QuickDownload = false;
    run.Download(NewspaperSource);
    run.Download(NewspaperSource);
    EXPECT_EQ(run.requestsFor("/"), 3);
    EXPECT_EQ(run.controller.Stat, Loaded);
}

TEST(NewspaperDownload, OtherIssueFromTheArchiveListTakesItsPickedDate) {
    E2ERun run;
    ASSERT_TRUE(run.ready());
    run.Download(NewspaperSource, PickFromList(0));
    EXPECT_EQ(run.controller.Stat, Loaded);
    const WorkflowState& st = run.app.state;
    EXPECT_NE(st.IssueNumber, st.LatestIssue);
    EXPECT_EQ(st.IssueDate, st.IssueDateOverride);
    EXPECT_TRUE(run.file("index.htm").contains("(" + st.IssueNumber + ")</div>"));

    // The next download forgets the picked date and takes the site's own.
    run.Download(NewspaperSource);
    EXPECT_TRUE(st.IssueDateOverride.isEmpty());
    EXPECT_EQ(st.IssueNumber, st.LatestIssue);
    EXPECT_NE(st.IssueDate, st.IssueDateNumeric);
    EXPECT_EQ(QDir(run.home.file("Download")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
              2);
}

TEST(NewspaperDownload, CopyOutAfterTheDownloadWithMainIndex) {
    E2ERun run;
    ASSERT_TRUE(run.ready());
    Settings& s = run.app.settings;
    s.AutoCopy = true;
    s.CreateSubFolders = true;
    s.FolderToCopy = run.home.file("copy");
    QDir().mkpath(s.FolderToCopy);
    run.Download(NewspaperSource);
    const QString copied = s.FolderToCopy + "/" + QFileInfo(run.folder()).fileName();
    EXPECT_TRUE(QFile::exists(copied + "/index.htm"));
    EXPECT_TRUE(QFile::exists(copied + "/page1.html"));
    EXPECT_TRUE(QFile::exists(s.FolderToCopy + "/index.htm")) << "main index";
    EXPECT_EQ(QDir(copied + "/img").entryList(QDir::Files).size(),
              QDir(run.folder() + "/img").entryList(QDir::Files).size());
    EXPECT_EQ(run.controller.Stat, Loaded);
    EXPECT_TRUE(run.messenger.shown().isEmpty());
}

TEST(NewspaperDownload, CancelInTheSelectionWindowReturnsToIdle) {
    E2ERun run;
    ASSERT_TRUE(run.ready());
    run.Download(NewspaperSource, [](Select_Number& w) { w.Command2->click(); });
    EXPECT_EQ(run.controller.Stat, QString::fromUtf8("Загрузка отменена."));
    EXPECT_TRUE(run.idle());
    EXPECT_EQ(run.requestsFor("/daily/" + run.app.state.LatestIssue), 0);
}

TEST(NewspaperDownload, KillConnectHangsUpAfterTheIssue) {
    E2ERun run;
    ASSERT_TRUE(run.ready());
    run.app.settings.KillConnect = true;
    run.app.settings.DownloadImages = false;
    run.Download(NewspaperSource);
    EXPECT_EQ(run.controller.Stat, Loaded);
    EXPECT_EQ(run.hangUp.HangUpsRequested(), 1);
    EXPECT_TRUE(run.messenger.shown().isEmpty()) << "no question after a finished issue";
    EXPECT_TRUE(QDir(run.folder() + "/img").entryList({"*.jpg", "*.png"}).isEmpty());
}

TEST(NewspaperDownload, TwentyPagesOrFewerWarnButGoOn) {
    for (int pages : {20, 21}) {
        E2ERun run({"--pages", QString::number(pages), "--images", "0"});
        ASSERT_TRUE(run.ready());
        run.Download(NewspaperSource);
        EXPECT_EQ(run.app.state.PageCount, pages);
        EXPECT_EQ(run.controller.Stat, Loaded);
        if (pages == 20) {
            ASSERT_EQ(run.messenger.shown().size(), 1);
            EXPECT_EQ(run.messenger.shown().first().title, QString::fromUtf8("Внимание!"));
            EXPECT_TRUE(run.messenger.shown().first().text.contains(
                QString::fromUtf8("технические неполадки")));
        } else {
            EXPECT_TRUE(run.messenger.shown().isEmpty());
        }
    }
}

TEST(NewspaperDownload, UnattendedRunEndsAfterTheIssueAndAtOnceWhenArchived) {
    E2ERun run;
    ASSERT_TRUE(run.ready());
    run.app.state.AutoNewspaper = true;
    run.Download(NewspaperSource);
    EXPECT_EQ(run.controller.Stat, Loaded);
    EXPECT_TRUE(run.ended);
    run.ended = false;
    const int contents = run.requestsFor("/daily/" + run.app.state.IssueNumber);
    run.Download(NewspaperSource);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.requestsFor("/daily/" + run.app.state.IssueNumber), contents);
}

} // namespace
