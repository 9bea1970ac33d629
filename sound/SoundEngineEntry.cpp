// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point of the sound engine module: the real devices behind the SoundEngine interface.
#include <QtGlobal>

#include "SoundDevices.h"
#include "SoundEngine.h"
#include "SoundProcess.h"

namespace {

class RealSoundEngine final : public SoundEngine {
public:
    explicit RealSoundEngine(SoundEngine::Report report) : m_devices(CreateSoundDevices(false))
    {
        QObject::connect(m_devices.Status.get(), &SoundStatus::Changed, m_devices.Status.get(),
            [report = std::move(report)](const QString& word, const QString& details) {
                if (report)
                    report(word, details);
            });
    }
    std::unique_ptr<MediaPlayer> TakeMusic() override { return std::move(m_devices.Music); }
    std::unique_ptr<MediaPlayer> TakeEffects() override { return std::move(m_devices.Effects); }

private:
    SoundDevices m_devices;
};

} // namespace

extern "C" Q_DECL_EXPORT SoundEngine* ZamirokaCreateSoundEngine(const SoundEngine::Report* report)
{
    return new RealSoundEngine(report ? *report : SoundEngine::Report());
}

extern "C" Q_DECL_EXPORT bool ZamirokaSoundThreadsAbandoned()
{
    return SoundThreadsAbandoned();
}
