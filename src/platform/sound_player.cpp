/*
 * Plays named sounds through an external player and falls back to the system beep. play asks
 * soundFile for a path; soundFile looks in the sound folder and, for a built-in name with no file
 * yet, has synthesise compute the WAV bytes and stores them there. Device check, player and beep
 * all go through Output, which the constructor accepts from outside. The folder is settled once,
 * in the constructor, and the later calls rely on it.
 */
#include "platform/sound_player.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "common/guarded_files.h"
#include "common/written_names.h"

namespace vexal {

namespace {

constexpr int SampleRate = 22050;
constexpr double Pi = 3.14159265358979323846;

// One note of a sound: frequencies sounding together, start and length in ms.
struct Note {
    std::vector<double> freqs;
    int startMs;
    int lengthMs;
    double decay;  // per second; higher fades faster
};

struct SoundDef {
    const char* name;
    std::vector<Note> notes;
    double harmonic;  // share of the third harmonic (a harder timbre)
};

// Built once and never changed, so the pointers findDef hands out stay valid. Notes may overlap:
// Notify's second starts at 120 ms while its first lasts until 130 ms.
const std::vector<SoundDef>& definitions() {
    static const std::vector<SoundDef> defs = {
        {"Beep", {{{880}, 0, 160, 6}}, 0.0},
        {"Ding", {{{1318.5, 2637}, 0, 450, 7}}, 0.0},
        {"Chord", {{{523.25, 659.25, 783.99}, 0, 500, 5}}, 0.0},
        {"Notify", {{{659.25}, 0, 130, 10}, {{987.77}, 120, 220, 8}}, 0.0},
        {"Windows XP Exclamation", {{{880}, 0, 150, 8}, {{698.46}, 130, 300, 6}}, 0.1},
        {"Windows XP Critical Stop", {{{392}, 0, 180, 4}, {{261.63}, 160, 380, 4}}, 0.3},
    };
    return defs;
}

const SoundDef* findDef(const QString& name) {
    for (const auto& d : definitions())
        if (name.compare(QLatin1String(d.name), Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

void putLe32(QByteArray& b, quint32 v) {
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
void putLe16(QByteArray& b, quint16 v) {
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

}  // namespace

bool SoundPlayer::Output::hasDevice() const {
#ifdef Q_OS_LINUX
    QFile pcm(QStringLiteral("/proc/asound/pcm"));
    // No such list means no sound device, and play then beeps.
    if (!pcm.open(QIODevice::ReadOnly)) return false;
    return pcm.readAll().contains("playback");
#else
    return true;
#endif
}

bool SoundPlayer::Output::play(const QString& wavPath) {
    for (const char* player : {"aplay", "paplay", "pw-play"}) {
        const QString exe = QStandardPaths::findExecutable(QLatin1String(player));
        if (exe.isEmpty()) continue;
        QStringList args;
        if (QLatin1String(player) == QLatin1String("aplay")) args << QStringLiteral("-q");
        args << wavPath;
        // The first player that starts ends the search. True says only that it was started;
        // nothing waits for the sound to finish.
        if (QProcess::startDetached(exe, args)) return true;
    }
    return false;
}

void SoundPlayer::Output::beep() {
    QApplication::beep();
}

SoundPlayer::SoundPlayer(QString folder, std::unique_ptr<Output> output)
    : folder_(std::move(folder)), output_(std::move(output)) {
    if (folder_.isEmpty()) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        const QString sounds = base + QStringLiteral("/sounds");
        if (!base.isEmpty() && QDir().mkpath(sounds)) {
            folder_ = sounds;
        } else {
            // A folder of a name known beforehand under the system's
            // temporary folder could be put there first by anyone, as a link
            // to a folder of theirs: the player makes its own instead.
            ownFolder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vexal-sounds-XXXXXX"));
            // The folder lasts as long as ownFolder_, since QTemporaryDir removes it when
            // destroyed. If it could not be made, folder_ stays empty, soundFile finds nothing and
            // play beeps.
            if (ownFolder_->isValid()) folder_ = ownFolder_->path();
        }
    }
    if (!output_) output_ = std::make_unique<Output>();
}

SoundPlayer::~SoundPlayer() = default;

QByteArray SoundPlayer::synthesise(const QString& name) {
    const SoundDef* def = findDef(name);
    if (!def) return {};
    int totalMs = 0;
    // The sound lasts until its latest note ends, not for the sum of the lengths: Notify takes
    // max(130, 120 + 220) = 340 ms, which makes 7497 samples.
    for (const auto& n : def->notes) totalMs = std::max(totalMs, n.startMs + n.lengthMs);
    const int count = SampleRate * totalMs / 1000;
    std::vector<double> mix(count, 0.0);
    for (const auto& n : def->notes) {
        const int start = SampleRate * n.startMs / 1000;
        const int len = SampleRate * n.lengthMs / 1000;
        const int attack = SampleRate / 200;   // 5 ms: no click at the start
        const int release = SampleRate / 100;  // 10 ms: none at the end
        for (int i = 0; i < len && start + i < count; ++i) {
            const double t = static_cast<double>(i) / SampleRate;
            // Time counts from the note's own start, so each note fades by itself: Beep, at 6 per
            // second, is down to about 0.38 after its 160 ms, before the release is applied.
            double env = std::exp(-n.decay * t);
            if (i < attack) env *= static_cast<double>(i) / attack;
            if (len - i < release) env *= static_cast<double>(len - i) / release;
            double v = 0;
            for (double f : n.freqs) {
                v += std::sin(2 * Pi * f * t);
                if (def->harmonic > 0) v += def->harmonic * std::sin(2 * Pi * 3 * f * t);
            }
            // Divides by the highest sum the sines could reach, 3 for Chord and 1.3 for Critical
            // Stop, so one note stays within -1 to 1 however many frequencies it has.
            v /= static_cast<double>(n.freqs.size()) * (1 + def->harmonic);
            mix[start + i] += v * env;
        }
    }
    QByteArray data;
    data.reserve(count * 2);
    for (double v : mix) {
        // At 0.45 two overlapping notes reach 0.9 at most. The clamp matters only if more of them
        // sound at once, where the 16-bit value would otherwise wrap round.
        double s = std::clamp(v * 0.45, -1.0, 1.0);
        putLe16(data, static_cast<quint16>(static_cast<qint16>(std::lround(s * 32767))));
    }
    QByteArray wav;
    wav.append("RIFF");
    // Counts what follows this field: 4 bytes for WAVE, 24 for the fmt chunk, 8 for the data
    // chunk's header, then the samples. Notify has 14994 sample bytes, so 15030 is written.
    putLe32(wav, 36 + data.size());
    wav.append("WAVE");
    wav.append("fmt ");
    putLe32(wav, 16);
    putLe16(wav, 1);  // PCM
    putLe16(wav, 1);  // mono
    putLe32(wav, SampleRate);
    putLe32(wav, SampleRate * 2);  // bytes per second
    putLe16(wav, 2);               // block align
    putLe16(wav, 16);              // bits per sample
    wav.append("data");
    putLe32(wav, data.size());
    wav.append(data);
    return wav;
}

QString SoundPlayer::soundFile(const std::string& name) {
    const QString n = QString::fromStdString(name).trimmed();
    // A separator or a leading dot is refused, so the name can only mean a file directly in the
    // folder.
    if (folder_.isEmpty() || n.isEmpty() || n.contains('/') || n.contains('\\') || n.startsWith('.')) return {};
    const SoundDef* def = findDef(n);
    const QString ext =
        QString::fromUtf8(written::SoundFile.ext.data(), static_cast<qsizetype>(written::SoundFile.ext.size()));
    // A built-in sound takes the spelling of its definition, so "ding" and "DING" share one file.
    // Other names are used as given and play only if their file is already there.
    const QString path = folder_ + '/' + (def ? QLatin1String(def->name) : n) + '.' + ext;
    QFileInfo info(path);
    if (!info.exists() && def) {
        // Written once; a file the operator put there instead is kept.
        QDir().mkpath(folder_);
        const QByteArray wav = synthesise(n);
        std::string why;
        guarded::replaceWith(path.toStdString(),
                             std::string_view(wav.constData(), static_cast<std::size_t>(wav.size())), why,
                             written::SoundTemp.ext);
        // QFileInfo remembers its first answer, so without this the new file would still seem
        // absent. The test below also decides whether the write worked; an empty file counts as no
        // sound.
        info.refresh();
    }
    if (!info.exists() || info.size() <= 0) return {};
    return path;
}

void SoundPlayer::play(const std::string& name) {
    const QString file = soundFile(name.empty() ? std::string("Beep") : name);
    // The order matters: no player is started without a file and a device. Whichever step fails,
    // the operator hears two beeps instead, which sets this apart from the single one of beep.
    if (!file.isEmpty() && output_->hasDevice() && output_->play(file)) return;
    output_->beep();
    output_->beep();
}

void SoundPlayer::beep() {
    output_->beep();
}

}  // namespace vexal
