// What the program hands the system's sound players: a wave file whose
// header says what its samples are (mono, 16 bits, its rate), and a player
// started with the file alone, aplay told to keep quiet.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QThread>
#include <QtEndian>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/sound_player.h"
#include "qt_test_helpers.h"
#include "support/temp_dir.h"

namespace vexal::test {
namespace {

TEST(SoundOutputRules, EveryWaveHeaderDescribesItsSamples) {
    for (const char* name : {"Beep", "Ding", "Chord", "Notify", "Windows XP Exclamation", "Windows XP Critical Stop"}) {
        SCOPED_TRACE(name);
        const QByteArray wav = SoundPlayer::synthesise(QString::fromLatin1(name));
        ASSERT_GT(wav.size(), 44);
        const quint16 channels = qFromLittleEndian<quint16>(wav.constData() + 22);
        const quint32 rate = qFromLittleEndian<quint32>(wav.constData() + 24);
        const quint32 bytesPerSecond = qFromLittleEndian<quint32>(wav.constData() + 28);
        const quint16 blockAlign = qFromLittleEndian<quint16>(wav.constData() + 32);
        const quint16 bits = qFromLittleEndian<quint16>(wav.constData() + 34);
        EXPECT_EQ(channels, 1);
        EXPECT_EQ(bits, 16);
        EXPECT_EQ(blockAlign, channels * bits / 8);
        EXPECT_EQ(bytesPerSecond, rate * blockAlign);
        EXPECT_GE(rate, 8000u);
        EXPECT_LE(rate, 48000u);
        EXPECT_EQ(wav.mid(12, 4), "fmt ");
        EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 16), 16u);
        EXPECT_EQ(wav.mid(36, 4), "data");
    }
}

// Each player the program knows, alone on the path: a script of that name
// writes down the arguments it was started with (the path holds nothing
// else, so the script uses only the shell's own commands and /bin/mv).
TEST(SoundOutputRules, APlayerIsStartedWithTheFileAndAplayQuietly) {
    qtApp();
    const char* oldPath = std::getenv("PATH");
    const std::string kept = oldPath ? oldPath : "";
    struct Case {
        const char* player;
        std::string args;
    };
    const Case cases[] = {{"aplay", "-q|sound.wav|"}, {"paplay", "sound.wav|"}, {"pw-play", "sound.wav|"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        TempDir bin;
        const std::string script = bin.file(c.player);
        const std::string record = bin.file("args.txt");
        TempDir::writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"${a##*/}\"; done > \"" + record +
                                       ".part\"\n/bin/mv \"" + record + ".part\" \"" + record + "\"\n");
        ASSERT_EQ(chmod(script.c_str(), 0755), 0);
        setenv("PATH", bin.path().c_str(), 1);
        SoundPlayer::Output output;
        const bool started = output.play(QString::fromStdString(bin.file("sound.wav")));
        setenv("PATH", kept.c_str(), 1);
        ASSERT_TRUE(started);
        QElapsedTimer waited;
        waited.start();
        while (!std::filesystem::exists(record) && waited.elapsed() < 10000) QThread::msleep(10);
        ASSERT_TRUE(std::filesystem::exists(record));
        EXPECT_EQ(TempDir::readFile(record), c.args);
    }
}

}  // namespace
}  // namespace vexal::test
