// SPDX-License-Identifier: GPL-3.0-or-later
// The QSoundEffect that sounds the effects, living on a thread of its own.
#include "EffectVoice.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

namespace {

// Qt Multimedia reports an expected absence (no sound server, no output device) with warnings
// on standard error from its own threads; they go to a logging category instead, quiet unless
// asked for (QT_LOGGING_RULES="zamiroka.sound.qt.debug=true").
Q_LOGGING_CATEGORY(qtMultimediaLog, "zamiroka.sound.qt", QtWarningMsg)

QtMessageHandler passOn = nullptr;

void RouteMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const QCoreApplication* application = QCoreApplication::instance();
    const bool offTheWindowsThread = application && QThread::currentThread() != application->thread();
    const QLatin1String category(context.category ? context.category : "default");
    const bool fromQtMultimedia = category == QLatin1String("default") || category.startsWith(QLatin1String("qt.multimedia"));
    if (offTheWindowsThread && fromQtMultimedia && type != QtFatalMsg) {
        qCDebug(qtMultimediaLog, "%s", qUtf8Printable(text));
        return;
    }
    if (passOn)
        passOn(type, context, text);
    else
        qt_message_output(type, context, text);
}

} // namespace

void EffectVoice::RouteQtMultimediaMessages()
{
    static bool routed = false;
    if (!routed) {
        routed = true;
        passOn = qInstallMessageHandler(RouteMessage);
    }
}

EffectVoice::EffectVoice() = default;

EffectVoice::~EffectVoice() = default;

void EffectVoice::Start()
{
    // The first call into Qt Multimedia: it connects to the sound server.
    const bool withOutput = !QMediaDevices::audioOutputs().isEmpty();
    if (!withOutput) {
        emit Started(false); // every play ends at once, without a sound
        return;
    }
    m_effect = new QSoundEffect(this);
    connect(m_effect, &QSoundEffect::playingChanged, this, &EffectVoice::OnPlayingChanged);
    connect(m_effect, &QSoundEffect::statusChanged, this, &EffectVoice::OnStatusChanged);
    emit Started(withOutput);
}

void EffectVoice::Load(const QByteArray& plainWave)
{
    if (!m_effect)
        return;
    if (!m_folder)
        m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zamiroka-effects-XXXXXX"));
    // The loader reads the copy, written whole before it is named: it can only ever see the
    // sound that was checked, however the file in dat/ changes or was damaged.
    const QString previous = m_file;
    m_file = m_folder->filePath(QStringLiteral("effect-%1.wav").arg(++m_files));
    QFile copy(m_file);
    const bool written = copy.open(QIODevice::WriteOnly) && copy.write(plainWave) == plainWave.size();
    copy.close();
    m_effect->setSource(written ? QUrl::fromLocalFile(m_file) : QUrl());
    if (!previous.isEmpty())
        QFile::remove(previous);
}

void EffectVoice::Play(int play)
{
    if (!m_effect) {
        emit Finished(play);
        return;
    }
    // The request cut off reports its end first (playingChanged comes at once).
    m_effect->stop();
    m_play = play;
    if (m_effect->status() == QSoundEffect::Error || m_effect->source().isEmpty()) {
        emit Finished(play);
        return;
    }
    m_effect->play();
}

void EffectVoice::Stop()
{
    if (m_effect)
        m_effect->stop();
}

void EffectVoice::OnPlayingChanged()
{
    if (!m_effect->isPlaying())
        emit Finished(m_play);
}

void EffectVoice::OnStatusChanged()
{
    // A sound that failed to load or found no output ends its play request without a sound.
    if (m_effect->status() == QSoundEffect::Error)
        emit Finished(m_play);
    // Once loaded the sound is held in memory: the copy goes at once, so nothing is left behind
    // even when a stalled sound server keeps the program from tidying up at its end.
    if (m_effect->status() == QSoundEffect::Ready && !m_file.isEmpty() && m_effect->source() == QUrl::fromLocalFile(m_file))
        QFile::remove(m_file);
}
