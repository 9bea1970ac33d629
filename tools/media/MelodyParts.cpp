// SPDX-License-Identifier: GPL-3.0-or-later
// The song's tune: the lead, whose voice changes with the pass and the section, and the voice
// that answers it in the second strain.
#include <algorithm>

#include "Arrangement.h"

namespace media::song {

namespace {

// The voices TimGM6mb plays well up here: long samples whose sound moves as the note goes on.
constexpr std::uint8_t piano = 0;
constexpr std::uint8_t sopranoSax = 64;
constexpr std::uint8_t flute = 73;

struct LeadSound {
    std::uint8_t program = flute;
    int velocity = 80;
    int gatePercent = 94;
};

// Each voice at the level and articulation it sings best with: the saxophone is the loudest and
// brightest of the three, the piano's notes ring on by themselves.
LeadSound soundOf(std::uint8_t program, int lift = 0)
{
    switch (program) {
    case sopranoSax:
        return {sopranoSax, 70 + lift, 92};
    case piano:
        return {piano, 84 + lift, 90};
    default:
        return {flute, 86 + lift, 96};
    }
}

// The lead's voice: the flute in the first pass (the saxophone takes the theme's return), the
// saxophone in the second (the flute takes the return), the piano in the sparse third.
LeadSound leadSoundOf(const Place& place)
{
    const bool interlude = place.section == Section::Interlude;
    const int lift = interlude ? -12 : 0;
    switch (place.pass) {
    case 0:
        return soundOf(place.section == Section::Reprise ? sopranoSax : flute, lift);
    case 1:
        return soundOf(place.section == Section::Reprise || interlude ? flute : sopranoSax, lift);
    default:
        return soundOf(interlude || place.section == Section::Reprise ? flute : piano, lift);
    }
}

// The voice answering the lead: another colour than the lead's in every pass. The flute and the
// piano, near-pure tones both in this register, would sound alike: the saxophone answers the piano.
std::uint8_t answerProgramOf(int pass)
{
    return pass == 1 ? flute : sopranoSax;
}

// Stronger on the beats, lighter off them, and a little stronger as the tune climbs.
int shapedVelocity(int base, std::uint32_t tick, int pitch)
{
    const auto eighth = static_cast<int>(tick % ticksPerBar / ticksPerEighth);
    const int accent = eighth == 0 ? 6 : eighth == 4 ? 3 : eighth % 2 == 1 ? -4 : 0;
    return std::clamp(base + accent + (pitch - 74) / 4, 1, 127);
}

void addTune(Part& part, const Arrangement& arrangement, Voice voice, const auto& soundAt)
{
    for (const TuneNote& note : arrangement.tune) {
        if (note.voice != voice)
            continue;
        const LeadSound sound = soundAt(note.start);
        addNote(part, note.start, gate(note.length, sound.gatePercent), note.pitch,
                shapedVelocity(sound.velocity, note.start, note.pitch));
    }
}

Place placeOfTick(std::uint32_t tick)
{
    return placeOfBar(static_cast<int>(tick / ticksPerBar));
}

} // namespace

Part composeLead(const Arrangement& arrangement)
{
    const std::uint8_t first = leadSoundOf(placeOfBar(0)).program;
    Part part = makePart("Lead", 0, {first, 70, 58, 52, 20});
    std::uint8_t program = first;
    for (int bar = 0; bar < barCount(); ++bar) {
        const std::uint8_t wanted = leadSoundOf(placeOfBar(bar)).program;
        if (wanted != program)
            part.programChanges.push_back({tickOf(bar, 0), wanted});
        program = wanted;
    }
    addTune(part, arrangement, Voice::Lead, [](std::uint32_t tick) { return leadSoundOf(placeOfTick(tick)); });
    return part;
}

// The answer comes from the other side of the stage.
Part composeAnswer(const Arrangement& arrangement)
{
    Part part = makePart("Answer", 2, {answerProgramOf(0), 70, 84, 56, 30});
    for (int pass = 1; pass < passCount; ++pass) {
        if (answerProgramOf(pass) != answerProgramOf(pass - 1))
            part.programChanges.push_back({tickOf(pass * barsPerPass(), 0), answerProgramOf(pass)});
    }
    addTune(part, arrangement, Voice::Answer,
            [](std::uint32_t tick) { return soundOf(answerProgramOf(placeOfTick(tick).pass)); });
    return part;
}

} // namespace media::song
