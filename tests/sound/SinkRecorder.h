// SPDX-License-Identifier: GPL-3.0-or-later
// Records what the test sound server's null sink plays.
#pragma once

#include <algorithm>
#include <cstdlib>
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
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<float>(Sample(i)) / 32768.0F;
        return TestMediaFiles::Rms(samples, begin, end);
    }

    // The first sample at or after begin whose level reaches threshold (full scale 32768), or
    // SampleCount() when none does yet.
    std::size_t FirstSound(std::size_t begin, int threshold) const
    {
        for (std::size_t i = begin; i < SampleCount(); ++i)
            if (std::abs(Sample(i)) >= threshold)
                return i;
        return SampleCount();
    }

    struct Holes {
        int Count = 0;
        std::size_t LongestSamples = 0;
    };

    // Runs of digital silence (exact zeros) of at least minimum samples within [begin, end),
    // not counting silence before the first sound or after the last: the holes an output that
    // ran dry leaves in what should sound.
    Holes SilentHoles(std::size_t begin, std::size_t end, std::size_t minimum) const
    {
        end = std::min(end, SampleCount());
        while (begin < end && Sample(begin) == 0)
            ++begin;
        while (end > begin && Sample(end - 1) == 0)
            --end;
        Holes holes;
        std::size_t run = 0;
        for (std::size_t i = begin; i <= end; ++i) {
            if (i < end && Sample(i) == 0) {
                ++run;
                continue;
            }
            if (run >= minimum) {
                ++holes.Count;
                holes.LongestSamples = std::max(holes.LongestSamples, run);
            }
            run = 0;
        }
        return holes;
    }

private:
    int Sample(std::size_t i) const
    {
        const auto low = static_cast<unsigned char>(m_bytes[static_cast<qsizetype>(2 * i)]);
        const auto high = static_cast<signed char>(m_bytes[static_cast<qsizetype>(2 * i + 1)]);
        return high * 256 + low;
    }

    QProcess m_process;
    QByteArray m_bytes;
};
