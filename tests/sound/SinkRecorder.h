// SPDX-License-Identifier: GPL-3.0-or-later
// Records what the test sound server's null sink plays.
#pragma once

#include <vector>

#include <QByteArray>
#include <QProcess>

#include "TestMediaFiles.h"

// Records a PulseAudio source (a sink's monitor) through parec, as mono 16-bit samples, from
// Start for as long as it lives.
class SinkRecorder {
public:
    static constexpr int Rate = 44100;

    bool Start(const QString& source)
    {
        m_process.setProgram(QStringLiteral("parec"));
        m_process.setArguments({QStringLiteral("-d"), source,
            QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(Rate),
            QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { m_bytes += m_process.readAllStandardOutput(); });
        m_process.start();
        return m_process.waitForStarted(5000);
    }

    ~SinkRecorder()
    {
        m_process.terminate();
        m_process.waitForFinished(3000);
    }

    std::size_t SampleCount() const { return static_cast<std::size_t>(m_bytes.size()) / 2; }

    double Rms(std::size_t begin, std::size_t end) const
    {
        std::vector<float> samples(SampleCount());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const auto low = static_cast<unsigned char>(m_bytes[static_cast<qsizetype>(2 * i)]);
            const auto high = static_cast<signed char>(m_bytes[static_cast<qsizetype>(2 * i + 1)]);
            samples[i] = static_cast<float>(high * 256 + low) / 32768.0F;
        }
        return TestMediaFiles::Rms(samples, begin, end);
    }

private:
    QProcess m_process;
    QByteArray m_bytes;
};
