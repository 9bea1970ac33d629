// SPDX-License-Identifier: GPL-3.0-or-later
// One player's game: each step through the rules, recorded, and told back in the order the player sees it.
#include "GameSession.h"

#include <algorithm>
#include <utility>

namespace {

// Each notice stops the clock first: no month may pass while the player reads it.
void Announce(SessionOutcome& outcome, Cue notice)
{
    outcome.Cues.push_back(Cue::StopClock);
    outcome.Cues.push_back(notice);
}

} // namespace

GameSession::GameSession(Game::Clock clock) : m_game(clock ? Game(std::move(clock)) : Game()) {}

void GameSession::NewGame()
{
    m_game.NewGame();
    StartHistory();
}

void GameSession::NewGame(std::uint32_t seed)
{
    m_game.NewGame(seed);
    StartHistory();
}

void GameSession::StartHistory()
{
    m_seed = m_game.Random.RandSeed;
    m_history.Start(m_game.State);
}

SessionOutcome GameSession::AdvanceMonth()
{
    SessionOutcome outcome;
    const MonthOutcome month = m_game.AdvanceMonth();
    if (!month.Advanced) {
        outcome.Refused = Refusal::GameFrozen;
        return outcome;
    }
    m_history.RecordMonth(m_game.State);
    outcome.Redisplay = true;
    // A month can bring both; the bankruptcy is told first.
    if (month.Bankrupt)
        Announce(outcome, Cue::BankruptcyNotice);
    if (month.TimeUpReached)
        Announce(outcome, Cue::TimeUpNotice);
    return outcome;
}

SessionOutcome GameSession::Purchase(const Selection& selection)
{
    return RunCommand(&Game::Purchase, SoundEffect::Purchase, MonthRecord::Bought, selection);
}

SessionOutcome GameSession::Sell(const Selection& selection)
{
    return RunCommand(&Game::Sell, SoundEffect::Sale, MonthRecord::Sold, selection);
}

SessionOutcome GameSession::Finance(const Selection& selection)
{
    return RunCommand(&Game::Finance, SoundEffect::Financing, MonthRecord::Financed, selection);
}

SessionOutcome GameSession::RunCommand(Command command, SoundEffect effect, MonthRecord::Mark mark,
                                       const Selection& selection)
{
    SessionOutcome outcome;
    // The rules decide whether the game is frozen. On no company checked they change nothing: a
    // clear is announced by the purchase that completes it, so none is ever left to announce.
    CommandOutcome result = (m_game.*command)(selection);
    if (result.Refused) {
        outcome.Refused = Refusal::GameFrozen;
        return outcome;
    }
    // From here on the command counts as given, whether or not it changes anything: the
    // window pauses the clock around it and shows the game again.
    outcome.Redisplay = true;
    if (std::none_of(selection.begin(), selection.end(), [](bool checked) { return checked; })) {
        outcome.Refused = Refusal::EmptySelection;
        return outcome;
    }
    m_history.RecordCommand(m_game.State, mark, result.Affected);
    outcome.Effects.assign(result.Affected.size(), effect);
    outcome.Affected = std::move(result.Affected);
    if (result.ClearReached)
        Announce(outcome, Cue::ClearNotice);
    return outcome;
}
