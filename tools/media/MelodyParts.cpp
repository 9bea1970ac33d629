// SPDX-License-Identifier: GPL-3.0-or-later
// The song's tune: the lead, whose voice changes with the pass, and the voice that answers it in
// the second strain.
#include <algorithm>
#include <array>

#include "Arrangement.h"

namespace media::song {

namespace {

// The voices TimGM6mb plays well up here: long samples whose sound moves as the note goes on,
// each carrying through the band where a tune lives (500 Hz to 2 kHz). Its soprano saxophone,
// for one, keeps nine tenths of its sound above that band and is lost in the band.
constexpr std::uint8_t tenorSax = 66;
constexpr std::uint8_t englishHorn = 69;
constexpr std::uint8_t clarinet = 71;
constexpr std::uint8_t flute = 73;

struct LeadSound {
    std::uint8_t program = flute;
    int velocity = 80;
    int gatePercent = 94;
};

// Each voice at one loudness, with the articulation it sings best with: the saxophone breathes
// between its notes.
LeadSound soundOf(std::uint8_t program)
{
    switch (program) {
    case tenorSax:
        return {tenorSax, 86, 92};
    case clarinet:
        return {clarinet, 91, 94};
    case englishHorn:
        return {englishHorn, 92, 94};
    default:
        return {flute, 88, 96};
    }
}

// Each pass has its own leading voice for the whole of its tune: the flute, then the tenor
// saxophone, then the clarinet in the sparse third pass.
std::uint8_t leadProgramOf(int pass)
{
    return std::array{flute, tenorSax, clarinet}[static_cast<std::size_t>(pass % 3)];
}

// The voice answering the lead: another colour than the lead's in every pass.
std::uint8_t answerProgramOf(int pass)
{
    return std::array{clarinet, flute, englishHorn}[static_cast<std::size_t>(pass % 3)];
}

// Stronger on the beats, lighter off them, and a little stronger as the tune climbs.
int shapedVelocity(int base, std::uint32_t tick, int pitch)
{
    const auto eighth = static_cast<int>(tick % ticksPerBar / ticksPerEighth);
    const int accent = eighth == 0 ? 6 : eighth == 4 ? 3 : eighth % 2 == 1 ? -4 : 0;
    return std::clamp(base + accent - (pitch - 74) / 4, 1, 127);
}

Place placeOfTick(std::uint32_t tick)
{
    return placeOfBar(static_cast<int>(tick / ticksPerBar));
}

// Who sings a note: the voice the sheet gives it, but that in the second pass the answering flute
// sings the interlude, whose long high notes it holds more evenly than the saxophone.
Voice singerOf(const TuneNote& note)
{
    const Place place = placeOfTick(note.start);
    return place.pass == 1 && place.section == Section::Interlude ? Voice::Answer : note.voice;
}

void addTune(Part& part, const Arrangement& arrangement, Voice voice, const auto& soundAt)
{
    for (const TuneNote& note : arrangement.tune) {
        if (singerOf(note) != voice)
            continue;
        const LeadSound sound = soundAt(note.start);
        addNote(part, note.start, gate(note.length, sound.gatePercent), note.pitch,
                shapedVelocity(sound.velocity, note.start, note.pitch));
    }
}

} // namespace

Part composeLead(const Arrangement& arrangement)
{
    Part part = makePart("Lead", 0, {leadProgramOf(0), 70, 58, 52, 20});
    for (int pass = 1; pass < passCount; ++pass)
        part.programChanges.push_back({tickOf(pass * barsPerPass(), 0), leadProgramOf(pass)});
    addTune(part, arrangement, Voice::Lead,
            [](std::uint32_t tick) { return soundOf(leadProgramOf(placeOfTick(tick).pass)); });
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
