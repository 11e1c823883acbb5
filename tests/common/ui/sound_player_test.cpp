// The program's sounds: real wave files in a temporary folder, played by an
// output that records what it was asked to do.

#include "platform/sound_player.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtEndian>
#include <filesystem>
#include <optional>

#include "common/written_names.h"
#include "platform/qt_ui_port.h"
#include "qt_test_helpers.h"
#include "support/plants.h"
#include "support/temp_dir.h"

namespace vexal::test {
namespace {

struct RecordingOutput : SoundPlayer::Output {
    bool device = true;
    bool playerRuns = true;
    std::vector<QString>* played;
    int* beeps;
    RecordingOutput(std::vector<QString>* p, int* b) : played(p), beeps(b) {}
    bool hasDevice() const override { return device; }
    bool play(const QString& path) override {
        if (!playerRuns) return false;
        played->push_back(path);
        return true;
    }
    void beep() override { ++*beeps; }
};

class SoundPlayerTest : public ::testing::Test {
protected:
    SoundPlayerTest() { qtApp(); }
    TempDir dir;
    std::vector<QString> played;
    int beeps = 0;
    RecordingOutput* output = nullptr;

    SoundPlayer make() {
        auto out = std::make_unique<RecordingOutput>(&played, &beeps);
        output = out.get();
        return SoundPlayer(QString::fromStdString(dir.file("sounds")), std::move(out));
    }
};

TEST_F(SoundPlayerTest, EveryNamedSoundIsAShortValidWaveFile) {
    const QStringList expected = {
        "Beep", "Ding", "Chord", "Notify", "Windows XP Exclamation", "Windows XP Critical Stop"};
    for (const QString& name : expected) {
        SCOPED_TRACE(name.toStdString());
        QByteArray wav = SoundPlayer::synthesise(name);
        ASSERT_GT(wav.size(), 44);
        EXPECT_EQ(wav.left(4), "RIFF");
        EXPECT_EQ(wav.mid(8, 4), "WAVE");
        EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 4), static_cast<quint32>(wav.size() - 8));
        EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 20), 1);   // PCM
        EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 34), 16);  // bits
        const quint32 rate = qFromLittleEndian<quint32>(wav.constData() + 24);
        const quint32 data = qFromLittleEndian<quint32>(wav.constData() + 40);
        EXPECT_EQ(data, static_cast<quint32>(wav.size() - 44));
        const double seconds = static_cast<double>(data) / (rate * 2);
        EXPECT_GT(seconds, 0.1);
        EXPECT_LT(seconds, 1.0);
        // Not silent, and no sample clipped.
        qint16 peak = 0;
        for (int i = 44; i + 1 < wav.size(); i += 2)
            peak = std::max<qint16>(peak, std::abs(qFromLittleEndian<qint16>(wav.constData() + i)));
        EXPECT_GT(peak, 3000);
        EXPECT_LT(peak, 32767);
    }
    EXPECT_TRUE(SoundPlayer::synthesise("Tada").isEmpty());
}

TEST_F(SoundPlayerTest, PlaysTheNamedFileOrBeepsTwice) {
    struct Case {
        const char* name;
        std::string sound;
        bool device;
        bool playerRuns;
        QString playedFile;  // empty: nothing played
        int beeps;
    };
    const std::vector<Case> cases = {
        {"named sound", "Windows XP Exclamation", true, true, "Windows XP Exclamation.wav", 0},
        {"empty name is Beep", "", true, true, "Beep.wav", 0},
        {"name in another case", "ding", true, true, "Ding.wav", 0},
        {"no such sound", "Tada", true, true, "", 2},
        {"no wave output", "Ding", false, true, "", 2},
        {"no player on the machine", "Chord", true, false, "", 2},
        {"a name reaching out of the folder", "../Ding", true, true, "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        played.clear();
        beeps = 0;
        SoundPlayer player = make();
        output->device = c.device;
        output->playerRuns = c.playerRuns;
        player.play(c.sound);
        if (c.playedFile.isEmpty()) {
            EXPECT_TRUE(played.empty());
        } else {
            ASSERT_EQ(played.size(), 1u);
            EXPECT_EQ(QFileInfo(played[0]).fileName(), c.playedFile);
            EXPECT_GT(QFileInfo(played[0]).size(), 44);
        }
        EXPECT_EQ(beeps, c.beeps);
    }
    // A name that is no plain name in the folder (a hidden file's, one with a
    // separator) is never played, even where such a file stands.
    for (const std::string name : {".hidden", "sub/Ding", "sub\\Ding"}) {
        SCOPED_TRACE(name);
        std::filesystem::create_directories(dir.file("sounds/sub"));
        TempDir::writeFile(dir.file("sounds/" + name + ".wav"), std::string(100, 'w'));
        played.clear();
        beeps = 0;
        SoundPlayer player = make();
        player.play(name);
        EXPECT_TRUE(played.empty());
        EXPECT_EQ(beeps, 2);
    }
    // A name that is no sound of the program leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("sounds/Tada.wav")));
}

TEST_F(SoundPlayerTest, KeepsASoundFileTheOperatorPutInTheFolder) {
    SoundPlayer player = make();
    QString path = player.soundFile("Ding");
    ASSERT_FALSE(path.isEmpty());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF-own-ding");
    }
    // An own file under a name of its own plays too.
    TempDir::writeFile(dir.file("sounds/Tada.wav"), "RIFF-own-tada");
    player.play("Ding");
    player.play("Tada");
    ASSERT_EQ(played.size(), 2u);
    QFile f(played[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "RIFF-own-ding");
    EXPECT_EQ(QFileInfo(played[1]).fileName(), "Tada.wav");
    // An empty file is no sound.
    TempDir::writeFile(dir.file("sounds/Empty.wav"), "");
    player.play("Empty");
    EXPECT_EQ(played.size(), 2u);
    EXPECT_EQ(beeps, 2);
}

// The sound files the player writes into its folder, and their temporaries,
// named from the list of written names, with something planted at the name:
// a link out of the folder, a second name of a file elsewhere, a FIFO, a
// folder. Nothing is written through it, nothing waits on the FIFO, and a
// sound that cannot be had is two beeps.
TEST_F(SoundPlayerTest, NothingIsWrittenThroughWhatStandsAtASoundsName) {
    namespace fs = std::filesystem;
    const std::string sound = "Ding." + std::string(written::SoundFile.ext);
    for (const std::string& name : {sound, sound + std::string(written::SoundTemp.ext)}) {
        for (Plant plant : {Plant::LinkOut, Plant::HardLink, Plant::Fifo, Plant::Folder}) {
            SCOPED_TRACE(name + " " + plantName(plant));
            TempDir elsewhere;
            fs::remove_all(dir.file("sounds"));
            fs::create_directories(dir.file("sounds"));
            const std::string at = dir.file("sounds/" + name);
            const Planted planted(plant, at, at, elsewhere);
            played.clear();
            beeps = 0;
            SoundPlayer player = make();
            player.play("Ding");
            EXPECT_TRUE(planted.victimsKept());
            EXPECT_TRUE(played.size() == 1 || beeps == 2) << "a sound or two beeps";
        }
    }
}

// A user without a cache folder that can be made (here its place lies under
// a plain file): the sounds go to a folder of the player's own under the
// system's temporary folder, never to the folder a name known beforehand
// leads to (a link planted there to someone else's folder), open to this
// user alone, and gone with the player.
// With a cache folder to be had, the sounds are kept in its "sounds" folder
// and stay there for the next run.
TEST_F(SoundPlayerTest, TheSoundsAreKeptInTheCacheFolder) {
    namespace fs = std::filesystem;
    TempDir cache;
    const std::optional<QByteArray> cacheBefore =
        qEnvironmentVariableIsSet("XDG_CACHE_HOME") ? std::optional(qgetenv("XDG_CACHE_HOME")) : std::nullopt;
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.path().string()));
    QString folder;
    {
        auto out = std::make_unique<RecordingOutput>(&played, &beeps);
        SoundPlayer player({}, std::move(out));
        folder = player.folder();
        EXPECT_EQ(QFileInfo(folder).fileName(), "sounds");
        EXPECT_TRUE(folder.startsWith(QString::fromStdString(cache.path().string()) + '/')) << folder.toStdString();
        player.play("Ding");
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(QFileInfo(played[0]).absolutePath(), folder);
    }
    EXPECT_TRUE(fs::exists(folder.toStdString())) << "kept for the next run";
    if (cacheBefore)
        qputenv("XDG_CACHE_HOME", *cacheBefore);
    else
        qunsetenv("XDG_CACHE_HOME");
}

TEST_F(SoundPlayerTest, WithoutACacheFolderTheSoundsGoToAFolderOfThePlayersOwn) {
    namespace fs = std::filesystem;
    TempDir temporary, elsewhere;
    TempDir::writeFile(dir.file("plain"), "not a folder");
    const std::optional<QByteArray> tmpdirBefore =
        qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
    const std::optional<QByteArray> cacheBefore =
        qEnvironmentVariableIsSet("XDG_CACHE_HOME") ? std::optional(qgetenv("XDG_CACHE_HOME")) : std::nullopt;
    qputenv("TMPDIR", QByteArray::fromStdString(temporary.path().string()));
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(dir.file("plain") + "/cache"));
    // The names a folder of the program's would once have had there.
    fs::create_directory_symlink(elsewhere.path(), temporary.path() / "vexal");
    QString folder;
    {
        auto out = std::make_unique<RecordingOutput>(&played, &beeps);
        SoundPlayer player({}, std::move(out));
        folder = player.folder();
        ASSERT_FALSE(folder.isEmpty());
        EXPECT_EQ(fs::path(folder.toStdString()).parent_path(), temporary.path());
        EXPECT_FALSE(fs::is_symlink(folder.toStdString()));
        struct stat st {};
        ASSERT_EQ(::lstat(folder.toLocal8Bit().constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        player.play("Ding");
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(QFileInfo(played[0]).absolutePath(), folder);
        EXPECT_GT(QFileInfo(played[0]).size(), 44);
        EXPECT_EQ(beeps, 0);
    }
    EXPECT_TRUE(fs::is_empty(elsewhere.path())) << "written through the planted link";
    EXPECT_FALSE(fs::exists(folder.toStdString())) << "the player's folder is left";
    auto restore = [](const char* name, const std::optional<QByteArray>& value) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    };
    restore("TMPDIR", tmpdirBefore);
    restore("XDG_CACHE_HOME", cacheBefore);
}

TEST_F(SoundPlayerTest, ThePortPlaysThroughThePlayer) {
    SoundPlayer player = make();
    QtUiPort port(player);
    CoreBoxes core(port);
    port.beep();
    EXPECT_EQ(beeps, 1);
    // The message box's exclamation sound is asked for before the box.
    QTimer::singleShot(0, [&] { static_cast<frmQueryBox*>(port.openBox())->button(2)->click(); });
    core.boxes.ShowMsg(20);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(QFileInfo(played[0]).fileName(), "Windows XP Exclamation.wav");
}

}  // namespace
}  // namespace vexal::test
