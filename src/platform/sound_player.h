#pragma once
// The program's sounds: the named notices ("Ding", "Chord", "Notify",
// "Windows XP Critical Stop", "Windows XP Exclamation", "Beep") as short
// wave files the program writes once into its sound folder, played in the
// background by the system's player. A name without a sound, a machine
// without a wave output or without a player gives two beeps instead; playing
// never fails and never waits.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <string>

class QTemporaryDir;

namespace vexal {

class SoundPlayer {
public:
    // How a sound reaches the speaker; tests replace it.
    struct Output {
        virtual ~Output() = default;
        // At least one wave output device is present.
        virtual bool hasDevice() const;
        // Starts playing the file in the background; false when no player runs.
        virtual bool play(const QString& wavPath);
        virtual void beep();
    };

    // folder: where the sound files are kept (created when missing); empty:
    // the program's cache folder, or, where the user has none that can be
    // made, a folder of the player's own made afresh under the system's
    // temporary folder (a name no one knows beforehand, open to this user
    // alone), which goes with the player.
    explicit SoundPlayer(QString folder = {}, std::unique_ptr<Output> output = nullptr);
    ~SoundPlayer();

    // Plays the named sound; "" is "Beep".
    void play(const std::string& name);
    // The system beep.
    void beep();

    // The wave file of a named sound (written on first use; empty for a name
    // without a sound).
    QString soundFile(const std::string& name);
    QString folder() const { return folder_; }

    // The wave data of a named sound: 16-bit mono PCM; empty for an unknown name.
    static QByteArray synthesise(const QString& name);

private:
    QString folder_;
    std::unique_ptr<QTemporaryDir> ownFolder_;
    std::unique_ptr<Output> output_;
};

}  // namespace vexal
