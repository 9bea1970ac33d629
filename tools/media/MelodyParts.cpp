// SPDX-License-Identifier: GPL-3.0-or-later
// The song's tune: the lead, which changes instrument with the section, and the voice that
// answers it in the second strain.
#include <algorithm>

#include "Arrangement.h"

namespace media::song {

namespace {

constexpr std::uint8_t electricPiano = 4;
constexpr std::uint8_t vibraphone = 11;
constexpr std::uint8_t flute = 73;

struct LeadSound {
    std::uint8_t program = electricPiano;
    int velocity = 80;
    int gatePercent = 94;
};

LeadSound leadSoundOf(Section section)
{
    switch (section) {
    case Section::Theme:
        return {electricPiano, 82, 94};
    case Section::SecondStrain:
        return {vibraphone, 86, 90};
    case Section::Interlude:
        return {flute, 68, 96}; // breathy and close, over the quietest part
    case Section::WayBack:
        return {electricPiano, 78, 94};
    case Section::Reprise:
        return {electricPiano, 86, 94};
    case Section::Coda:
        return {vibraphone, 84, 90};
    }
    return {};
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

} // namespace

Part composeLead(const Arrangement& arrangement)
{
    Part part = makePart("Lead", 0, {electricPiano, 76, 58, 52, 20});
    std::uint8_t program = electricPiano;
    int bar = 0;
    for (const SheetSection& section : leadSheet()) {
        const std::uint8_t wanted = leadSoundOf(section.section).program;
        if (wanted != program)
            part.programChanges.push_back({tickOf(bar, 0), wanted});
        program = wanted;
        bar += static_cast<int>(section.bars.size());
    }
    addTune(part, arrangement, Voice::Lead,
            [](std::uint32_t tick) { return leadSoundOf(placeOfBar(static_cast<int>(tick / ticksPerBar)).section); });
    return part;
}

// The electric piano answering the vibraphone, from the other side of the stage.
Part composeAnswer(const Arrangement& arrangement)
{
    Part part = makePart("Answer", 2, {electricPiano, 79, 84, 56, 30});
    addTune(part, arrangement, Voice::Answer, [](std::uint32_t) { return LeadSound{electricPiano, 80, 94}; });
    return part;
}

} // namespace media::song
