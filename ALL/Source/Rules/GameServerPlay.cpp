// GameServerPlay.cpp: the server's passing, the first trick's set-up, the catch-up requests and the nudges.
#include <cstring>

#include "CardsBasic.h"
#include "EngDebug.h"
#include "GameServer.h"

// Any negative seat means everyone, so a seat from a failed search must not be passed in here.
char GameServer::SendToOneOrAll(int seat, int id, const void* data, int size) {
    return seat < 0 ? SendMessageToAllGameClients(id, data, size) : SendMessageToGameClient(seat, id, data, size);
}

char GameServer::SendPassChoice(int to_seat, int of_seat) {
    GsMsgClientsCardsToPass msg;
    {
        // The record is filled under the lock and sent after the hold ends, so the lock is not
        // kept while a client handles the message or the network takes it. The other senders in
        // this file follow the same pattern.
        EngMutexHold hold(&m_lock);
        msg.player = (EngInt8)of_seat;
        msg.num = m_vars.pass[of_seat].num_chosen;
        // The whole array is copied, whatever num says, because the message has a fixed size; num
        // tells how many entries count.
        memcpy(msg.cards, m_vars.pass[of_seat].cards, sizeof(msg.cards));
    }
    return SendToOneOrAll(to_seat, GS_MSG_CARDS_TO_PASS, &msg, sizeof(msg));
}

void GameServer::SendReadyToPlay(int seat) {
    GsMsgReadyToPlay msg;
    {
        EngMutexHold hold(&m_lock);
        // State and play record are taken in one hold so that they belong to the same moment.
        msg.main_state = m_vars.main_state;
        msg.play = m_vars.play;
    }
    SendToOneOrAll(seat, GS_MSG_READY_TO_PLAY, &msg, sizeof(msg));
}

void GameServer::SendCardPlayed(int seat) {
    GsMsgCardPlayed msg;
    {
        EngMutexHold hold(&m_lock);
        // Both records are copied in one hold; taken apart, the current and the previous one could
        // come from different moments of play.
        msg.play = m_vars.play;
        msg.prev_play = m_vars.prev_play;
    }
    SendToOneOrAll(seat, GS_MSG_CARD_PLAYED, &msg, sizeof(msg));
}

char GameServer::IncomingPassCardsFromClient(int seat, const GsMsgClientsCardsToPass* msg) {
    const int np = m_vars.num_players;
    // The order matters: the check refuses a null message before msg->player is read. The seat
    // named inside must be the one the message came from, so a client can choose only for itself.
    if (!GameServer_VerifyCardsToPassMessageOk(msg, np) || msg->player != seat) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Msg not ok.");
        return 0;
    }
    // A choice may come in while the server is still dealing. In any other state it is too late
    // and is dropped, but 1 is returned, since lateness is not an error.
    if (m_vars.main_state != GS_STATE_DEALING && m_vars.main_state != GS_STATE_PASSING) {
        DebugInfo("S> Got pass cards but main state is %d.", m_vars.main_state);
        return 1;
    }
    const GsPileVars* pile = &m_vars.piles[seat];
    // All cards are looked up before anything is stored, so a refused message leaves the seat's
    // earlier choice as it was.
    for (int i = 0; i < msg->num; i++) {
        if (!CardsIsCardBasicInCardBasicGroup(pile->hand, pile->hand_num, &msg->cards[i])) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Pass card %d (%s) is not in P%d's hand.", i,
                          CardsGetCardBasicAsString(&msg->cards[i]), seat);
            return 0;
        }
    }
    {
        // Only the choice is recorded, replacing any earlier one; the cards stay in the hand until
        // MovePassedCardsAround.
        EngMutexHold hold(&m_lock);
        m_vars.pass[seat].num_chosen = msg->num;
        memcpy(m_vars.pass[seat].cards, msg->cards, sizeof(m_vars.pass[seat].cards));
    }
    DebugInfo("S> Incoming pass card %d for player %d from client %d", msg->num - 1, seat, seat);
    // Everyone is told, the sender included. A failed send does not undo the choice: PassUnfreeze
    // and PlayClientNeedsCardsPassed can send it again.
    SendMessageToAllGameClients(GS_MSG_CARDS_TO_PASS, msg, sizeof(*msg));
    return 1;
}

char GameServer::CheckHandsAndEmptyPiles(int hand_cards, const char* signature) const {
    for (int s = 0; s < m_vars.num_players; s++) {
        const GsPileVars* pile = &m_vars.piles[s];
        // The first mismatch ends the check and is logged under the caller's signature.
        if (pile->hand_num != hand_cards) {
            DebugErrorAlt(signature, "Bad num cards (%d) in hand of player %d.", pile->hand_num, s);
            return 0;
        }
        if (pile->pass_num != 0) {
            DebugErrorAlt(signature, "Pass pile for player %d not empty (%d).", s, pile->pass_num);
            return 0;
        }
        if (pile->play_num != 0) {
            DebugErrorAlt(signature, "Play pile for player %d not empty (%d).", s, pile->play_num);
            return 0;
        }
        if (pile->win_num != 0) {
            DebugErrorAlt(signature, "Win pile for player %d not empty (%d).", s, pile->win_num);
            return 0;
        }
    }
    return 1;
}

char GameServer::CheckPilesForPassing(const char* signature) {
    const int np = m_vars.num_players;
    if (m_vars.deck_num != 0) {
        DebugErrorAlt(signature, "Still %d card(s) in deck.", m_vars.deck_num);
        return 0;
    }
    if (!CheckHandsAndEmptyPiles(m_vars.cards_per_hand, signature)) {
        return 0;
    }
    for (int s = 0; s < np; s++) {
        // The number must be exact: with three cards to pass, a choice of two or of four both stop
        // the move.
        if (m_vars.pass[s].num_chosen != m_vars.cards_to_pass) {
            DebugErrorAlt(signature, "Bad num passed cards (%d) for player %d.", m_vars.pass[s].num_chosen, s);
            return 0;
        }
        // The target later indexes the piles, so it must be a seat of the game, and not the seat's
        // own. Two seats with the same target are not noticed here but by the hand counts at the
        // end of MovePassedCardsAround.
        const int to = m_vars.pass[s].to_player;
        if (to < 0 || to >= np || to == s) {
            DebugErrorAlt(signature, "Bad pass target %d for player %d.", to, s);
            return 0;
        }
    }
    return 1;
}

char GameServer::MovePassedCardsAround() {
    const int np = m_vars.num_players;
    // Held over the whole move, so whoever takes this lock sees the hands before or after the
    // pass, never with cards in between.
    EngMutexHold hold(&m_lock);
    if (!CheckPilesForPassing(__PRETTY_FUNCTION__)) {
        return 0;
    }
    // First stage: every seat lays its cards in its own pass pile before anyone receives any. With
    // 13 cards and 3 to pass, each hand goes to 10 here and back to 13 in the second stage.
    // Handing cards over directly would mix received cards into hands that have not given theirs
    // yet, and the counts between the stages could not be checked.
    for (int s = 0; s < np; s++) {
        GsPileVars* pile = &m_vars.piles[s];
        for (int i = 0; i < m_vars.pass[s].num_chosen; i++) {
            const CardBasic* card = &m_vars.pass[s].cards[i];
            // The three calls stop at the first that fails, so a card that was not in the hand
            // never gets into the pass pile.
            if (!CardsIsCardBasicInCardBasicGroup(pile->hand, pile->hand_num, card) ||
                !CardsRemoveCardBasicFromCardBasicGroup(card, pile->hand, &pile->hand_num) ||
                !CardsAddCardBasicToCardBasicGroup(card, pile->pass, &pile->pass_num, GS_MAX_PASS)) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Card %s is not in player %d's hand.",
                              CardsGetCardBasicAsString(card), s);
                return 0;
            }
        }
    }
    for (int s = 0; s < np; s++) {
        const int expected = m_vars.cards_per_hand - m_vars.pass[s].num_chosen;
        if (m_vars.piles[s].pass_num != m_vars.pass[s].num_chosen) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Num cards in pass pile for player %d is %d not %d.", s,
                          m_vars.piles[s].pass_num, m_vars.pass[s].num_chosen);
            return 0;
        }
        if (m_vars.piles[s].hand_num != expected) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Num cards (%d) in hand != %d for player %d.", m_vars.piles[s].hand_num,
                          expected, s);
            return 0;
        }
    }
    for (int s = 0; s < np; s++) {
        GsPileVars* pile = &m_vars.piles[s];
        GsPileVars* to = &m_vars.piles[m_vars.pass[s].to_player];
        for (int i = 0; i < m_vars.pass[s].num_chosen; i++) {
            // The loop walks the list of chosen cards, not the pass pile, because the pile shrinks
            // with every card taken out.
            const CardBasic* card = &m_vars.pass[s].cards[i];
            if (!CardsRemoveCardBasicFromCardBasicGroup(card, pile->pass, &pile->pass_num)) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Card %s is not in player %d's pass pile.",
                              CardsGetCardBasicAsString(card), s);
                return 0;
            }
            if (!CardsAddCardBasicToCardBasicGroup(card, to->hand, &to->hand_num, GS_MAX_HAND)) {
                return 0;
            }
        }
    }
    for (int s = 0; s < np; s++) {
        if (m_vars.piles[s].pass_num != 0) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Still %d cards in pass pile for player %d.", m_vars.piles[s].pass_num, s);
            return 0;
        }
        // If two seats had passed to the same target, one hand would now be too big and another
        // too small, for example 16 and 10 instead of 13.
        if (m_vars.piles[s].hand_num != m_vars.cards_per_hand) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Num cards (%d) in hand != %d for player %d.", m_vars.piles[s].hand_num,
                          m_vars.cards_per_hand, s);
            return 0;
        }
    }
    return 1;
}

void GameServer::InitPlayingVars() {
    const int np = m_vars.num_players;
    // The seat after the dealer, wrapping round: with four seats and dealer 3 it is seat 0.
    int leader = (m_vars.dealer + 1) % np;
    {
        EngMutexHold hold(&m_lock);
        // The previous record is reset along with the current one, so nothing of the last hand is
        // left in either.
        GameServerPlayingVars* records[2] = {&m_vars.play, &m_vars.prev_play};
        for (GameServerPlayingVars* play : records) {
            memset(play, 0, sizeof(*play));
            for (GsTrickPlayer& p : play->players) {
                p.played = 0;
                // After the memset, -1 is written where 0 would mean something: 0 is a valid suit,
                // a seat number and the old moon.
                p.card.suit = -1;
                p.card.rank = -1;
                p.may_claim = -1;
                p.shoot_type = -1;
            }
            play->winner = -1;
            play->num_logged = 0;
            for (GsTrickLog& log : play->log) {
                for (CardBasic& c : log.cards) {
                    c.suit = -1;
                    c.rank = -1;
                }
            }
        }
        // With first_leader 0 the holder of the two of clubs leads; any other value keeps the seat
        // after the dealer. The hands are searched as they are now, so passing must be over before
        // this is called, or the card could still change hands.
        if (Rules()->first_leader == 0) {
            const CardBasic two_of_clubs = {CARDS_SUIT_CLUBS, 2};
            int holder = -1;
            for (int s = 0; s < np; s++) {
                if (CardsIsCardBasicInCardBasicGroup(m_vars.piles[s].hand, m_vars.piles[s].hand_num, &two_of_clubs)) {
                    holder = s;
                }
            }
            // Without a holder the error is logged and the seat after the dealer leads, so play
            // still gets a valid leader.
            if (holder < 0) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Nobody holds the two of clubs.");
            } else {
                leader = holder;
            }
        }
        m_vars.play.leader = (EngInt8)leader;
        m_vars.play.cur_player = (EngInt8)leader;
    }
    // The call takes no seat, so the leader is stored in the play record before it. It stands
    // between the two holds, and its answer is written under the second.
    const char may_claim = PlayCheckIfLeaderCanTakeRemainingTricks();
    {
        EngMutexHold hold(&m_lock);
        m_vars.play.players[leader].may_claim = may_claim;
        m_vars.play.ended_early = 0;
        // Set only when the play record is complete, as PlayClientNeedsReadyToPlay refuses to send
        // the record until then.
        m_vars.play_setup = 1;
    }
    SendReadyToPlay(-1);
}

char GameServer::PlayClientNeedsCardsPassed(int seat) {
    if (m_vars.pass_code == GS_PASS_NONE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No passing to be done.");
        return 0;
    }
    DebugInfo("S> Sending pass cards to player %d as requested.", seat);
    char ok = 1;
    for (int s = 0; s < m_vars.num_players; s++) {
        // Stops at the first seat that has not finished choosing, even if later ones have: with
        // seat 2 late, the choices of seats 0 and 1 are sent and that of seat 3 is not. This is no
        // failure; ok drops to 0 only when a send fails.
        if (m_vars.pass[s].num_chosen < m_vars.cards_to_pass) {
            break;
        }
        if (!SendPassChoice(seat, s)) {
            ok = 0;
        }
    }
    return ok;
}

char GameServer::PlayClientNeedsReadyToPlay(int seat) {
    if (!m_vars.play_setup) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "We are not ready to play yet.");
        return 0;
    }
    SendReadyToPlay(seat);
    DebugInfo("S> Sending ready to play message to player %d as requested.", seat);
    return 1;
}

char GameServer::PassUnfreeze(int progress) {
    DebugNote(0, "S> (PassUnfreeze) Frozen while passing (%d).", progress);
    if (m_vars.pass_code == GS_PASS_NONE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No passing to be done.");
        return 0;
    }
    int late = -1;
    for (int s = 0; s < m_vars.num_players; s++) {
        // Only the first late seat is nudged in one call; another one has to wait for a later
        // call.
        if (m_vars.pass[s].num_chosen < m_vars.cards_to_pass) {
            late = s;
            break;
        }
    }
    // Every choice is complete, so no player is holding up the pass and there is nobody to nudge.
    if (late < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Did not handle un-freeze.");
        return 0;
    }
    DebugInfo("S> (PassUnfreeze) Player %d has passed %d card(s).", late, m_vars.pass[late].num_chosen);
    // The seats before the late one have all finished, or the search would have stopped sooner.
    // Their choices go to everyone again in case a client missed one.
    for (int s = 0; s < late; s++) {
        SendPassChoice(-1, s);
    }
    // Sorted before the copy is taken, so the late client gets its hand in the server's order.
    SortPlayersHand((EngInt8)late);
    GsMsgNeedCardsPassed msg;
    {
        EngMutexHold hold(&m_lock);
        memset(&msg, 0, sizeof(msg));
        msg.player = (EngInt8)late;
        memcpy(msg.hand, m_vars.piles[late].hand, sizeof(msg.hand));
        msg.hand_num = m_vars.piles[late].hand_num;
        memcpy(msg.pass, m_vars.piles[late].pass, sizeof(msg.pass));
        msg.pass_num = m_vars.piles[late].pass_num;
    }
    SendMessageToGameClient(late, GS_MSG_NEED_CARDS_PASSED, &msg, sizeof(msg));
    return 1;
}

char GameServer::PlayUnfreeze(int progress) {
    DebugNote(0, "S> (PlayUnfreeze) Frozen while playing (%d).", progress);
    const GameServerPlayingVars* play = &m_vars.play;
    // Holds the awaited seat plus one, so that 0 can mean nobody: a value of 3 asks seat 2. This
    // comes before the other tests, so an open moon choice is settled ahead of anything else.
    if (play->waiting_shoot) {
        DebugInfo("S> (PlayUnfreeze) Waiting for shoot type.");
        SendMessageToGameClient(play->waiting_shoot - 1, GS_MSG_NEED_SHOOT_TYPE, nullptr, 0);
        return 1;
    }
    // Rounds count from 0: in a hand of 13 cards the last trick is round 12, and 13 means all are
    // played. Every client then gets the whole state again as HAND_DONE, and the 0 says that no
    // player was nudged.
    if (play->round >= m_vars.cards_per_hand || play->ended_early) {
        DebugInfo("S> (PlayUnfreeze) No rounds left to play [%d].", play->ended_early);
        SendVarsCopy(-1, GS_MSG_HAND_DONE);
        return 0;
    }
    const int leader = play->leader;
    char any_down = 0;
    for (int s = 0; s < m_vars.num_players; s++) {
        if (play->players[s].played) any_down = 1;
    }
    // A leader who may claim is asked to, unless he played a card instead: then the trick goes on.
    if (leader >= 0 && leader < m_vars.num_players && play->players[leader].may_claim == 1 && !any_down) {
        DebugInfo("S> (PlayUnfreeze) Waiting for leader to take all tricks.");
        SendMessageToGameClient(leader, GS_MSG_NEED_TOOK_ALL_TRICKS, nullptr, 0);
        return 1;
    }
    for (int i = 0; i < m_vars.num_players; i++) {
        // Seats are tried in playing order from the leader, so the first without a card is the one
        // whose turn it is: with leader 2 of four the order is 2, 3, 0, 1.
        const int s = (leader + i) % m_vars.num_players;
        if (play->players[s].played) {
            continue;
        }
        DebugInfo("S> (PlayUnfreeze) Player %d has not played in round %d.", s, play->round);
        // Everyone gets the trick as it stands before the late seat is asked, so a client that
        // missed a card can catch up first.
        SendCardPlayed(-1);
        SortPlayersHand((EngInt8)s);
        GsMsgNeedCardPlayed msg;
        {
            EngMutexHold hold(&m_lock);
            memset(&msg, 0, sizeof(msg));
            msg.round = m_vars.play.round;
            msg.player = (EngInt8)s;
            memcpy(msg.hand, m_vars.piles[s].hand, sizeof(msg.hand));
            msg.hand_num = m_vars.piles[s].hand_num;
        }
        // Only the late seat is asked, and the loop ends with it, since the seats after it cannot
        // play yet.
        SendMessageToGameClient(s, GS_MSG_NEED_CARD_PLAYED, &msg, sizeof(msg));
        return 1;
    }
    // Reached only when every seat has played to the trick, so no player is being waited for.
    DebugErrorAlt(__PRETTY_FUNCTION__, "Did not handle un-freeze.");
    return 0;
}
