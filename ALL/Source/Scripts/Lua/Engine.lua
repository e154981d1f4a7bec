-- Engine.lua: the computer players' engine, shared by the pass, play and moon files: reading the game through
-- the bridge, what a seat knows of the hidden cards, deals sampled to fit that knowledge, and hands played out
-- to the end with a sensible policy at every seat.
--
-- The engine is built once per Lua state and kept in the global DavaveAI, so that the compiled code and the
-- seats' memories (their passes) live on from one decision to the next.

if DavaveAI == nil or DavaveAI.version ~= 1 then

local AI = { version = 1, memory = {} }

local floor, random, huge = math.floor, math.random, math.huge

-- Cards are numbered 1..52: (suit - 1) * 13 + rank - 1, with the suits as the bridge numbers them.
local HEARTS, SPADES, DIAMONDS, CLUBS = 1, 2, 3, 4
local SUIT, RANK = {}, {}
for s = 1, 4 do
    for r = 2, 14 do
        local id = (s - 1) * 13 + r - 1
        SUIT[id] = s
        RANK[id] = r
    end
end
local function Id(s, r) return (s - 1) * 13 + r - 1 end
local QS, KS, AS = Id(SPADES, 12), Id(SPADES, 13), Id(SPADES, 14)
local TWO_CLUBS, TWO_DIAMONDS = Id(CLUBS, 2), Id(DIAMONDS, 2)

-- The rules in force, the card values and the seat's view, refreshed at every decision.
local R = { np = 4, per_hand = 13, total = 26, bonus = 0, pip = false, must_break = true, qs_breaks = true,
            points_first = false, two_clubs = true, length = 100 }
local VAL = {}     -- points of a card in a win pile
local POSV = {}    -- its positive points (the bonus card counts 0), for the moon
local BREAKS = {}  -- the card breaks hearts

local function ReadRules()
    local v = { ScriptsGetGameVars() }
    R.np = v[1]
    R.per_hand = R.np == 3 and 17 or 13
    R.length = v[9]
    R.pip = v[10] == 1
    R.must_break = v[11] == 1
    R.qs_breaks = v[12] == 1
    R.points_first = v[13] == 1
    R.bonus = v[14] == 1 and Id(DIAMONDS, 11) or (v[14] == 2 and Id(DIAMONDS, 10) or 0)
    R.two_clubs = v[15] == 1
    R.to_pass = v[8]
    -- How many seats on the passed cards go (the receiver is the passer plus this); 0 when not told.
    R.pass_step = v[16] or 0
    R.total = R.pip and 129 or 26
    R.leader, R.cur = v[6], v[7]
    for id = 1, 52 do
        local val = 0
        if SUIT[id] == HEARTS then val = R.pip and RANK[id] or 1 end
        if id == QS then val = R.pip and 25 or 13 end
        POSV[id] = val
        if id == R.bonus then val = -10 end
        VAL[id] = val
        BREAKS[id] = SUIT[id] == HEARTS or (id == QS and R.qs_breaks)
    end
end
AI.ReadRules = ReadRules
AI.R = R

local function IsPoint(id) return SUIT[id] == HEARTS or id == QS end

-- The seat's view: its hand, the trick, the tricks before, the points taken, the scores and its styles.
local function ReadView(seat)
    ReadRules()
    local G = { me = seat, np = R.np, hand = {}, held = {}, played = {}, tricks = {}, trick = {}, trick_seats = {},
                taken = {}, positive = {}, totals = { ScriptsGetGameScores() } }
    local styles = { ScriptsGetCurPlayersPlayingStyle() }
    G.styles = styles
    for p = 1, R.np do
        G.taken[p] = 0
        G.positive[p] = 0
    end
    local n = ScriptsGetCardGroupNumCards(2, seat) or 0
    for i = 1, n do
        local s, r = ScriptsGetCardGroupCard(2, seat, i)
        if s then
            local id = Id(s, r)
            G.hand[#G.hand + 1] = id
            G.held[id] = true
        end
    end
    G.broken = false
    local logged = ScriptsGetNumTricksPlayed() or 0
    for t = 1, logged do
        local leader, winner = ScriptsGetPrevTrickLeaderAndWinner(t)
        local cards = {}
        for p = 1, R.np do
            local s, r = ScriptsGetPrevTrickCard(t, p)
            local id = Id(s, r)
            cards[p] = id
            G.played[id] = true
            G.taken[winner] = G.taken[winner] + VAL[id]
            G.positive[winner] = G.positive[winner] + POSV[id]
            if BREAKS[id] then G.broken = true end
        end
        G.tricks[t] = { leader = leader, winner = winner, cards = cards }
    end
    G.leader = R.leader
    for k = 0, R.np - 1 do
        local p = (G.leader - 1 + k) % R.np + 1
        if (ScriptsGetCardGroupNumCards(4, p) or 0) < 1 then break end
        local s, r = ScriptsGetCardGroupCard(4, p, 1)
        local id = Id(s, r)
        G.trick[#G.trick + 1] = id
        G.trick_seats[#G.trick_seats + 1] = p
        G.played[id] = true
    end
    return G
end
AI.ReadView = ReadView

-- The cards the seat may play now, by the same rules as the table's.
local function LegalCards(G)
    local hand, legal = G.hand, {}
    local first = #G.tricks == 0
    if R.two_clubs and G.held[TWO_CLUBS] then return { TWO_CLUBS } end
    local led = G.trick[1] and SUIT[G.trick[1]] or 0
    local has_led, has_plain, has_unbroken = false, false, false
    for i = 1, #hand do
        local id = hand[i]
        if SUIT[id] == led then has_led = true end
        if not BREAKS[id] then has_unbroken = true end
    end
    -- A plain card that may be played here holds the point cards back on the first trick.
    for i = 1, #hand do
        local id = hand[i]
        if not IsPoint(id) and (led == 0 or not has_led or SUIT[id] == led) then has_plain = true end
    end
    for i = 1, #hand do
        local id = hand[i]
        local ok = true
        if led ~= 0 and has_led and SUIT[id] ~= led then ok = false end
        if ok and first and not R.points_first and IsPoint(id) and has_plain then ok = false end
        if ok and led == 0 and R.must_break and BREAKS[id] and not G.broken and has_unbroken then ok = false end
        if ok then legal[#legal + 1] = id end
    end
    if #legal == 0 then
        for i = 1, #hand do legal[i] = hand[i] end
    end
    return legal
end
AI.LegalCards = LegalCards

------------------------------------------------------------------------------------------------------------------
-- Sampled deals. OWN[id] is the seat holding a card (0 when played or out of the deck) and CNT[(p-1)*4+s] the
-- seat's count of a suit; BOWN and BCNT keep the sampled deal while each candidate card is played out from it.

local OWN, CNT, BOWN, BCNT = {}, {}, {}, {}
local VOID = {}
for i = 1, 52 do OWN[i] = 0; BOWN[i] = 0 end
for i = 1, 20 do CNT[i] = 0; BCNT[i] = 0; VOID[i] = false end

-- What the seat knows of where the hidden cards are: the voids the plays show, its passed cards with the
-- receiver, and the count of cards each seat still holds.
local function Knowledge(G)
    local K = { need = {}, known = {}, unknown = {} }
    local np = R.np
    for i = 1, 20 do VOID[i] = false end
    -- A seat that could have thrown the queen of spades away and did not most likely has not got it: void
    -- in the led suit it threw something else, or it played a lower spade under the ace or king.
    local no_queen = {}
    local queen_gone = false
    local function NoteTrick(seats, cards, first)
        local led = SUIT[cards[1]]
        local high = RANK[cards[1]]
        for k = 2, #cards do
            local id = cards[k]
            if SUIT[id] ~= led then
                VOID[(seats[k] - 1) * 4 + led] = true
                if not queen_gone and id ~= QS and not (first and not R.points_first) then no_queen[seats[k]] = true end
            elseif led == SPADES and high > 12 and id ~= QS and not queen_gone then
                no_queen[seats[k]] = true
            end
            if SUIT[id] == led and RANK[id] > high then high = RANK[id] end
        end
        for k = 1, #cards do
            if cards[k] == QS then queen_gone = true end
        end
    end
    for t = 1, #G.tricks do
        local tr = G.tricks[t]
        local seats, cards = {}, {}
        for k = 0, np - 1 do
            local p = (tr.leader - 1 + k) % np + 1
            seats[#seats + 1] = p
            cards[#cards + 1] = tr.cards[p]
        end
        NoteTrick(seats, cards, t == 1)
    end
    if #G.trick > 0 then NoteTrick(G.trick_seats, G.trick, #G.tricks == 0) end
    K.no_queen = no_queen
    for p = 1, np do
        K.need[p] = 0
        if p ~= G.me then
            local n = R.per_hand - #G.tricks
            for k = 1, #G.trick_seats do
                if G.trick_seats[k] == p then n = n - 1 end
            end
            K.need[p] = n
        end
    end
    local placed = {}
    local mem = G.memory
    if mem and mem.receiver and mem.receiver ~= G.me then
        for i = 1, #mem.passed do
            local id = mem.passed[i]
            if not G.played[id] and K.need[mem.receiver] > 0 then
                K.known[#K.known + 1] = id
                placed[id] = mem.receiver
                K.need[mem.receiver] = K.need[mem.receiver] - 1
            end
        end
    end
    K.placed = placed
    for id = 1, 52 do
        if not G.held[id] and not G.played[id] and not placed[id] and not (np == 3 and id == TWO_DIAMONDS) then
            K.unknown[#K.unknown + 1] = id
        end
    end
    return K
end
AI.Knowledge = Knowledge

local LEFT, ORDER = {}, {}

-- Deals the unknown cards to the other seats into BOWN and BCNT; the voids hold unless no deal fits them.
local function SampleWorld(G, K)
    local np, me = R.np, G.me
    local unknown = K.unknown
    local nu = #unknown
    for attempt = 1, 25 do
        local use_voids = attempt < 25
        for i = 1, 52 do BOWN[i] = 0 end
        for i = 1, 20 do BCNT[i] = 0 end
        for i = 1, #G.hand do
            local id = G.hand[i]
            BOWN[id] = me
            local k = (me - 1) * 4 + SUIT[id]
            BCNT[k] = BCNT[k] + 1
        end
        for id, p in pairs(K.placed) do
            BOWN[id] = p
            local k = (p - 1) * 4 + SUIT[id]
            BCNT[k] = BCNT[k] + 1
        end
        for p = 1, np do LEFT[p] = K.need[p] end
        -- Shuffled, then the cards of suits some seat is void in go first.
        for i = 1, nu do ORDER[i] = unknown[i] end
        for i = nu, 2, -1 do
            local j = random(i)
            ORDER[i], ORDER[j] = ORDER[j], ORDER[i]
        end
        local ok = true
        for pass = 1, 2 do
            for i = 1, nu do
                local id = ORDER[i]
                local s = SUIT[id]
                local constrained = false
                if use_voids then
                    for p = 1, np do
                        if p ~= me and VOID[(p - 1) * 4 + s] then constrained = true end
                    end
                end
                if (pass == 1) == constrained then
                    local total = 0
                    for p = 1, np do
                        if p ~= me and LEFT[p] > 0 and not (use_voids and VOID[(p - 1) * 4 + s]) then total = total + LEFT[p] end
                    end
                    if total == 0 then
                        ok = false
                        break
                    end
                    local pick = random(total)
                    for p = 1, np do
                        if p ~= me and LEFT[p] > 0 and not (use_voids and VOID[(p - 1) * 4 + s]) then
                            if pick <= LEFT[p] then
                                BOWN[id] = p
                                LEFT[p] = LEFT[p] - 1
                                local k = (p - 1) * 4 + s
                                BCNT[k] = BCNT[k] + 1
                                break
                            end
                            pick = pick - LEFT[p]
                        end
                    end
                end
            end
            if not ok then break end
        end
        -- A deal that gives the queen to a seat that would have thrown it is mostly drawn again.
        if ok and K.no_queen[BOWN[QS]] and BOWN[QS] ~= me and not K.placed[QS] and attempt < 12 and random() < 0.85 then
            ok = false
        end
        if ok then return true end
    end
    return false
end
AI.SampleWorld = SampleWorld

------------------------------------------------------------------------------------------------------------------
-- The policy every seat follows when a sampled deal is played out. It sees only what the table shows (its own
-- cards and the cards gone), never the other sampled hands.

local function Lowest(p, s)
    local b = (s - 1) * 13 - 1
    for r = 2, 14 do if OWN[b + r] == p then return r end end
    return 0
end

local function Highest(p, s)
    local b = (s - 1) * 13 - 1
    for r = 14, 2, -1 do if OWN[b + r] == p then return r end end
    return 0
end

local function HighestBelow(p, s, lim)
    local b = (s - 1) * 13 - 1
    for r = lim - 1, 2, -1 do if OWN[b + r] == p then return r end end
    return 0
end

local function LowestAbove(p, s, lim)
    local b = (s - 1) * 13 - 1
    for r = lim + 1, 14 do if OWN[b + r] == p then return r end end
    return 0
end

-- The highest (or lowest) card of the first suit held: what a seat plays when no rule picked a card.
local function AnyCard(p, high)
    local base = (p - 1) * 4
    for s = 1, 4 do
        if CNT[base + s] > 0 then return Id(s, high and Highest(p, s) or Lowest(p, s)) end
    end
    return 0
end

-- Whether the seat may lead the card: a card that breaks hearts waits until they are broken, and a point card
-- sits out the first trick, unless the hand holds nothing else.
local function MayLead(p, id, first, broken)
    local base = (p - 1) * 4
    local total = CNT[base + 1] + CNT[base + 2] + CNT[base + 3] + CNT[base + 4]
    local queen = OWN[QS] == p and 1 or 0
    if BREAKS[id] and R.must_break and not broken and CNT[base + HEARTS] + (R.qs_breaks and queen or 0) < total then
        return false
    end
    return not (first and not R.points_first and IsPoint(id) and CNT[base + HEARTS] + queen < total)
end

-- The seat whose decision the play-out weighs.
local DECIDER = 0

-- The card to throw away when void in the led suit.
local function Discard(p, first, winner, threat, shoot)
    local base = (p - 1) * 4
    local qs_out = OWN[QS] ~= 0
    local safe = first and not R.points_first
    local feed = not safe and not shoot and not (threat ~= 0 and winner == threat)
    if feed then
        if OWN[QS] == p then return QS end
        if qs_out and OWN[AS] == p then return AS end
        if qs_out and OWN[KS] == p then return KS end
        if CNT[base + HEARTS] > 0 then return Id(HEARTS, Highest(p, HEARTS)) end
    end
    -- The highest plain card, from the shortest suit among equals; a shooter throws its lowest instead.
    local best, best_score = 0, -huge
    for s = 1, 4 do
        local c = CNT[base + s]
        if c > 0 and (s ~= HEARTS or not (safe or threat ~= 0 or shoot)) then
            local r = shoot and Lowest(p, s) or Highest(p, s)
            local id = Id(s, r)
            if not (id == QS and (safe or threat ~= 0)) then
                local score = shoot and -r or (r * 4 - c)
                if id == R.bonus then score = score - 100 end
                if score > best_score then best, best_score = id, score end
            end
        end
    end
    -- Only point cards left against the deciding seat's moon: the lowest heart goes and the highest stays to stop
    -- it. Against another seat's moon the highest goes, as a seat that does not see the moon coming would play.
    if best == 0 and threat ~= 0 and threat == DECIDER and not shoot and CNT[base + HEARTS] > 0 then
        return Id(HEARTS, Lowest(p, HEARTS))
    end
    return best ~= 0 and best or AnyCard(p, true)
end

-- The card to lead.
local function Lead(p, first, broken, threat, shoot)
    local base = (p - 1) * 4
    if first and R.two_clubs and OWN[TWO_CLUBS] == p then return TWO_CLUBS end
    local qs_out = OWN[QS] ~= 0
    local best, best_score = 0, huge
    for s = 1, 4 do
        local c = CNT[base + s]
        if c > 0 then
            if s ~= HEARTS or MayLead(p, Id(HEARTS, 2), first, broken) then
                local b = (s - 1) * 13 - 1
                local id, score
                if shoot then
                    -- A shooter cashes its surest winner: the suit where it holds the highest card still out.
                    local r = Highest(p, s)
                    local above = 0
                    for rr = r + 1, 14 do
                        local o = OWN[b + rr]
                        if o ~= 0 and o ~= p then above = above + 1 end
                    end
                    id, score = b + r, above * 20 - c
                else
                    local r = Lowest(p, s)
                    if s == SPADES and OWN[QS] == p and c > 1 and r == 12 then r = LowestAbove(p, s, 12) end
                    local below, above = 0, 0
                    for rr = 2, 14 do
                        local o = OWN[b + rr]
                        if o ~= 0 and o ~= p then
                            if rr < r then below = below + 1 else above = above + 1 end
                        end
                    end
                    score = below * 4 - above
                    if above == 0 then score = 100 + r end
                    if s == SPADES then
                        if OWN[QS] == p then score = score + 40
                        elseif qs_out and Highest(p, SPADES) < 12 then score = score - 12
                        elseif qs_out then score = score + 25 end
                    elseif s == HEARTS then
                        score = score + 3
                    end
                    id = b + r
                end
                if id == QS and not MayLead(p, QS, first, broken) then score = huge end
                if score < best_score then best, best_score = id, score end
            end
        end
    end
    return best ~= 0 and best or AnyCard(p, false)
end

-- The card of seat p when n cards lie on the trick (led suit lsuit, winning rank wrank by winner, points tpts).
local function Policy(p, n, lsuit, wrank, winner, tpts, first, broken, threat, shoot)
    if n == 0 then return Lead(p, first, broken, threat, shoot) end
    local base = (p - 1) * 4
    if CNT[base + lsuit] == 0 then return Discard(p, first, winner, threat, shoot) end
    local b = (lsuit - 1) * 13 - 1
    local last = n == R.np - 1
    if shoot then
        local hi = Highest(p, lsuit)
        if hi > wrank then return b + (last and LowestAbove(p, lsuit, wrank) or hi) end
        return b + Lowest(p, lsuit)
    end
    -- Stopping a moon: the seat that has every point so far is winning a trick with points.
    if threat ~= 0 and winner == threat and threat ~= p and tpts > 0 then
        local r = LowestAbove(p, lsuit, wrank)
        if r > 0 then return b + r end
    end
    local r = HighestBelow(p, lsuit, wrank)
    if r > 0 then
        if b + r == R.bonus then
            local r2 = HighestBelow(p, lsuit, r)
            if r2 > 0 then return b + r2 end
        end
        return b + r
    end
    -- Every card wins the trick so far.
    if R.bonus ~= 0 and OWN[R.bonus] == p and SUIT[R.bonus] == lsuit and last and tpts <= 0 then return R.bonus end
    if lsuit == SPADES and OWN[QS] == p then
        local hi = Highest(p, SPADES)
        if hi ~= 12 then return b + hi end
        local r2 = HighestBelow(p, SPADES, 12)
        if r2 > 0 then return b + r2 end
        return QS
    end
    if last then return b + Highest(p, lsuit) end
    if lsuit == HEARTS or (lsuit == SPADES and OWN[QS] ~= 0) then return b + Lowest(p, lsuit) end
    return b + Highest(p, lsuit)
end
AI.Policy = Policy

-- A plainer player for the other seats: the highest card that loses the trick, else the most dangerous card;
-- it leads its lowest card.
local function DuckerPolicy(p, n, lsuit, wrank, first, broken)
    local base = (p - 1) * 4
    if n == 0 then
        if first and R.two_clubs and OWN[TWO_CLUBS] == p then return TWO_CLUBS end
        local best, best_r, best_c = 0, 99, 0
        for s = 1, 4 do
            local c = CNT[base + s]
            if c > 0 then
                local r = Lowest(p, s)
                local id = Id(s, r)
                if id == QS and LowestAbove(p, s, 12) > 0 then
                    r = LowestAbove(p, s, 12)
                    id = Id(s, r)
                end
                if MayLead(p, id, first, broken) and (r < best_r or (r == best_r and c > best_c)) then
                    best, best_r, best_c = id, r, c
                end
            end
        end
        return best ~= 0 and best or AnyCard(p, false)
    end
    if CNT[base + lsuit] > 0 then
        local b = (lsuit - 1) * 13 - 1
        local r = HighestBelow(p, lsuit, wrank)
        if r > 0 then
            if first and not R.points_first and b + r == QS then
                local r2 = HighestBelow(p, lsuit, 12)
                if r2 > 0 then return b + r2 end
                r2 = LowestAbove(p, lsuit, 12)
                if r2 > 0 then return b + r2 end
            end
            return b + r
        end
        r = Highest(p, lsuit)
        if first and not R.points_first and b + r == QS then
            local r2 = LowestAbove(p, lsuit, 12)
            if r2 == 0 then r2 = HighestBelow(p, lsuit, 12) end
            if r2 > 0 then return b + r2 end
        end
        return b + r
    end
    local safe = first and not R.points_first
    if not safe then
        if OWN[QS] == p then return QS end
        if OWN[QS] ~= 0 and OWN[AS] == p then return AS end
        if OWN[QS] ~= 0 and OWN[KS] == p then return KS end
        if CNT[base + HEARTS] > 0 then return Id(HEARTS, Highest(p, HEARTS)) end
    end
    local best, best_r, best_c = 0, 0, 99
    for s = 1, 4 do
        local c = CNT[base + s]
        if c > 0 and not (safe and s == HEARTS) then
            local r = Highest(p, s)
            local id = Id(s, r)
            if safe and id == QS then
                r = HighestBelow(p, s, 12)
                if r == 0 then r = LowestAbove(p, s, 12) end
                id = Id(s, r)
            end
            if r > 0 and (r > best_r or (r == best_r and c < best_c)) then best, best_r, best_c = id, r, c end
        end
    end
    return best ~= 0 and best or AnyCard(p, true)
end

-- How the other seats are played out: 1 by the engine's own policy, 2 as duckers.
AI.others = 1
-- Points a moon plan must gain over playing safe before it is chosen; the first style (moon ambition, 4 to 6)
-- adds a point of caution for each step below 6.
AI.moon_margin = 1

local function MoonMargin(G)
    return AI.moon_margin + (6 - (G.styles[1] or 6))
end

------------------------------------------------------------------------------------------------------------------
-- Playing a sampled deal out from the trick under way.

local PTS, POS = {}, {}
-- How much each other seat's points count against the seat deciding (see GameSense).
local WEIGHT = { 1, 1, 1, 1, 1 }

-- When this hand may end the game, points given to the rival with the lowest total count more: by the fifth
-- style (game sense, 7 to 9) up to twice.
local function GameSense(G)
    local np, me = R.np, G.me
    for p = 1, 5 do WEIGHT[p] = 1 end
    local highest, rival = -huge, 0
    for p = 1, np do
        local t = G.totals[p] or 0
        if t > highest then highest = t end
        if p ~= me and (rival == 0 or t < (G.totals[rival] or 0)) then rival = p end
    end
    if highest + R.total >= R.length and rival ~= 0 then
        WEIGHT[rival] = 1 + ((G.styles[5] or 9) - 7) / 2
    end
end
AI.GameSense = GameSense

-- The trick under way as the view shows it, copied into the play-out state by Start.
local S = { leader = 1, n = 0, lsuit = 0, wrank = 0, winner = 0, tpts = 0, tpos = 0, tricks = 0, broken = false }

-- Whether the seat holds the highest heart still out.
local function HoldsTopHeart(p)
    for r = 14, 2, -1 do
        local o = OWN[Id(HEARTS, r)]
        if o ~= 0 then return o == p end
    end
    return false
end

-- The seat the others try to stop: the only one with points once it holds more than half of them, or sooner
-- while it holds the highest heart still out (unless it is the seat deciding, me). When another seat plays a
-- deal out as a shooter, the others defend from the start, so that the seat deciding weighs the moon it fears;
-- against the seat deciding's own moon plan they defend once it has taken points, as the table could not see the
-- plan sooner.
local function Threat(np, shooter, me)
    local taker, takers = 0, 0
    for p = 1, np do
        if POS[p] > 0 then
            taker = p
            takers = takers + 1
        end
    end
    if shooter ~= 0 and ((takers == 0 and shooter ~= me) or (takers == 1 and taker == shooter)) then return shooter end
    if takers == 1 and (POS[taker] * 2 > R.total or (taker ~= me and HoldsTopHeart(taker))) then return taker end
    return 0
end

-- Share of the sampled deals in which a plausible would-be shooter among the other seats plays as one.
AI.moon_guard = 0.6

-- In the sampled deal (BOWN), the other seat that could still take every point and whose cards make a moon
-- plausible, picked with a chance that grows with its high cards per card held and with the points it alone
-- has taken; 0 for none.
local function WouldBeShooter(G)
    local me, np = G.me, R.np
    local taker, takers = 0, 0
    for p = 1, np do
        if G.positive[p] > 0 then
            taker = p
            takers = takers + 1
        end
    end
    if takers > 1 or taker == me then return 0 end
    local best, best_w = 0, 0
    for q = 1, np do
        if q ~= me and (takers == 0 or q == taker) then
            local strength, held = 0, 0
            for id = 1, 52 do
                if BOWN[id] == q then
                    held = held + 1
                    if RANK[id] > 10 then strength = strength + RANK[id] - 10 end
                end
            end
            if held > 0 then
                -- An average holding has about 0.77 of strength per card.
                local w = (strength / held - 0.9) / 0.8
                if w < 0 then w = 0 end
                if q == taker then w = w + 0.3 + G.positive[q] / R.total end
                if w > best_w then best, best_w = q, w end
            end
        end
    end
    if best ~= 0 and random() < (best_w > 1 and 1 or best_w) * AI.moon_guard then return best end
    return 0
end

-- A collector that plays on for the moon holds the highest hidden cards of its suits, as its tricks so far
-- suggest: its low cards change places with higher ones of the same suit from the other hidden hands, so that
-- every seat keeps its suit lengths (and its voids). The queen and the cards the seat passed stay where they are.
local function StrengthenShooter(G, K, q)
    local me = G.me
    for s = 1, 4 do
        local b = (s - 1) * 13 - 1
        local lo, hi = 2, 14
        while true do
            while lo <= 14 and not (BOWN[b + lo] == q and b + lo ~= QS and not K.placed[b + lo]) do lo = lo + 1 end
            while hi >= 2 do
                local o = BOWN[b + hi]
                if o ~= 0 and o ~= q and o ~= me and b + hi ~= QS and not K.placed[b + hi] then break end
                hi = hi - 1
            end
            if lo > 14 or hi <= lo then break end
            BOWN[b + lo], BOWN[b + hi] = BOWN[b + hi], q
            lo, hi = lo + 1, hi - 1
        end
    end
end

-- Copies the sampled deal and the view's trick into the play-out state.
local function Start(G)
    for i = 1, 52 do OWN[i] = BOWN[i] end
    for i = 1, 20 do CNT[i] = BCNT[i] end
    for p = 1, R.np do
        PTS[p] = G.taken[p]
        POS[p] = G.positive[p]
    end
end

-- Plays the hand out from the trick under way (leader, n cards on it, led suit, winning rank and seat, its
-- points, positive points and whether it breaks hearts) and gives the seat's utility: its points less the mean
-- of the others' (lower is better).
local function PlayOut(me, leader, n, lsuit, wrank, winner, tpts, tpos, tbreak, tricks, broken, shoot_seat)
    DECIDER = me
    local np = R.np
    local per_hand = R.per_hand
    local threat = Threat(np, shoot_seat, me)
    local others_duck = AI.others == 2
    while tricks < per_hand do
        local p = (leader - 1 + n) % np + 1
        local id
        if p ~= me and p ~= shoot_seat and others_duck then
            id = DuckerPolicy(p, n, lsuit, wrank, tricks == 0, broken)
        else
            id = Policy(p, n, lsuit, wrank, winner, tpts, tricks == 0, broken, threat, p == shoot_seat)
        end
        OWN[id] = 0
        local s = SUIT[id]
        local k = (p - 1) * 4 + s
        CNT[k] = CNT[k] - 1
        if n == 0 then
            lsuit, wrank, winner, tpts, tpos, tbreak = s, RANK[id], p, VAL[id], POSV[id], BREAKS[id]
        else
            if s == lsuit and RANK[id] > wrank then wrank, winner = RANK[id], p end
            tpts = tpts + VAL[id]
            tpos = tpos + POSV[id]
            if BREAKS[id] then tbreak = true end
        end
        n = n + 1
        if n == np then
            PTS[winner] = PTS[winner] + tpts
            POS[winner] = POS[winner] + tpos
            if tbreak then broken = true end
            leader, n, tricks = winner, 0, tricks + 1
            if tpos > 0 then threat = Threat(np, shoot_seat, me) end
        end
    end
    -- The moon, scored the old way: the shooter's points go to every other seat.
    for p = 1, np do
        if POS[p] == R.total then
            for q = 1, np do
                if q == p then PTS[q] = PTS[q] - R.total else PTS[q] = PTS[q] + R.total end
            end
            break
        end
    end
    local others, weights = 0, 0
    for p = 1, np do
        if p ~= me then
            others = others + PTS[p] * WEIGHT[p]
            weights = weights + WEIGHT[p]
        end
    end
    return PTS[me] - others / weights
end
AI.PlayOut = PlayOut

-- The view's trick in play-out terms.
local function TrickState(G)
    local n = #G.trick
    local lsuit, wrank, winner, tpts, tpos, tbreak = 0, 0, 0, 0, 0, false
    for k = 1, n do
        local id = G.trick[k]
        if k == 1 then
            lsuit, wrank, winner = SUIT[id], RANK[id], G.trick_seats[1]
        elseif SUIT[id] == lsuit and RANK[id] > wrank then
            wrank, winner = RANK[id], G.trick_seats[k]
        end
        tpts = tpts + VAL[id]
        tpos = tpos + POSV[id]
        if BREAKS[id] then tbreak = true end
    end
    return n, lsuit, wrank, winner, tpts, tpos, tbreak
end

-- Mean utility of each legal card over sampled deals (and of playing on as a shooter when asked).
local function Evaluate(G, legal, worlds, with_shoot)
    local K = Knowledge(G)
    local sum, sum_shoot = {}, {}
    for i = 1, #legal do
        sum[i] = 0
        sum_shoot[i] = 0
    end
    local n0, lsuit0, wrank0, winner0, tpts0, tpos0, tbreak0 = TrickState(G)
    local me, np = G.me, R.np
    local tricks0 = #G.tricks
    local weights = 0
    for w = 1, worlds do
        SampleWorld(G, K)
        -- Playing safe is weighed against a would-be shooter among the others in a share of the deals; the deals
        -- where it holds the highest heart the others have count three times, as its play so far makes them
        -- likelier.
        local rival = WouldBeShooter(G)
        local weight = 1
        if rival ~= 0 then
            for r = 14, 2, -1 do
                local o = BOWN[Id(HEARTS, r)]
                if o ~= 0 and o ~= me then
                    if o == rival then weight = 3 end
                    break
                end
            end
        end
        weights = weights + weight
        -- A would-be shooter that has already taken points plays out with the strongest holding that fits.
        if rival ~= 0 and G.positive[rival] > 0 then StrengthenShooter(G, K, rival) end
        for i = 1, #legal do
            for mode = 1, with_shoot and 2 or 1 do
                Start(G)
                local id = legal[i]
                OWN[id] = 0
                local k = (me - 1) * 4 + SUIT[id]
                CNT[k] = CNT[k] - 1
                local n, lsuit, wrank, winner, tpts, tpos, tbreak = n0, lsuit0, wrank0, winner0, tpts0, tpos0, tbreak0
                local leader = G.leader
                if n == 0 then
                    leader, lsuit, wrank, winner, tpts, tpos, tbreak = me, SUIT[id], RANK[id], me, VAL[id], POSV[id], BREAKS[id]
                else
                    if SUIT[id] == lsuit and RANK[id] > wrank then wrank, winner = RANK[id], me end
                    tpts = tpts + VAL[id]
                    tpos = tpos + POSV[id]
                    if BREAKS[id] then tbreak = true end
                end
                n = n + 1
                local broken = G.broken
                local tricks = tricks0
                if n == np then
                    PTS[winner] = PTS[winner] + tpts
                    POS[winner] = POS[winner] + tpos
                    if tbreak then broken = true end
                    leader, n, tricks = winner, 0, tricks + 1
                end
                local u = PlayOut(me, leader, n, lsuit, wrank, winner, tpts, tpos, tbreak, tricks, broken, mode == 2 and me or rival)
                if mode == 1 then sum[i] = sum[i] + u * weight else sum_shoot[i] = sum_shoot[i] + u end
            end
        end
    end
    -- Sums as over the number of deals drawn (the seat's own moon plan is weighed over the deals as drawn).
    for i = 1, #legal do sum[i] = sum[i] * worlds / weights end
    return sum, sum_shoot
end
AI.Evaluate = Evaluate

------------------------------------------------------------------------------------------------------------------
-- The decisions.

-- The seat's memory of its pass in this hand, when it still fits the cards it holds and has played.
local function Memory(G)
    local mem = AI.memory[G.me]
    if not mem then return nil end
    local now = {}
    for i = 1, #G.hand do now[G.hand[i]] = true end
    for t = 1, #G.tricks do now[G.tricks[t].cards[G.me]] = true end
    for k = 1, #G.trick_seats do
        if G.trick_seats[k] == G.me then now[G.trick[k]] = true end
    end
    local passed = {}
    for i = 1, #mem.passed do passed[mem.passed[i]] = true end
    for i = 1, #mem.before do
        local id = mem.before[i]
        if not passed[id] and not now[id] then return nil end
    end
    if not mem.receiver and R.pass_step > 0 and R.pass_step < R.np then
        mem.receiver = (G.me - 1 + R.pass_step) % R.np + 1
    end
    if not mem.receiver then
        -- The receiver is the seat the passed cards went to: the one that played one, or holds one.
        for t = 1, #G.tricks do
            for p = 1, R.np do
                if p ~= G.me and passed[G.tricks[t].cards[p]] then mem.receiver = p end
            end
        end
        for k = 1, #G.trick_seats do
            if passed[G.trick[k]] then mem.receiver = G.trick_seats[k] end
        end
        for p = 1, R.np do
            if not mem.receiver and p ~= G.me then
                local n = ScriptsGetCardGroupNumCards(2, p) or 0
                for i = 1, n do
                    local s, r = ScriptsGetCardGroupCard(2, p, i)
                    if s and passed[Id(s, r)] then mem.receiver = p end
                end
            end
        end
    end
    return mem
end

local function Worlds(G, num_legal)
    -- The third style is the depth of thought: 10 the full budget, 7 half of it.
    local effort = ((G.styles[3] or 10) / 10) ^ 2
    local left = R.per_hand - #G.tricks
    -- Plays per decision stay near a budget: fewer deals when many cards are left to try and play out. The
    -- budget and the most deals go with the number of seats, so that a three-seat decision, with its longer
    -- hands and its more frequent moon plans, takes no longer than a four-seat one.
    local worlds = floor(45000 * R.np * effort / (num_legal * left * R.np + 1))
    local most = 150 * R.np
    if worlds > most then worlds = most end
    local least = floor(12 * effort + 0.5)
    if worlds < least then worlds = least end
    if worlds < 2 then worlds = 2 end
    return worlds
end

function AI.DecidePlay(seat)
    local G = ReadView(seat)
    G.memory = Memory(G)
    GameSense(G)
    local legal = LegalCards(G)
    if #legal == 1 then return legal[1] end
    local worlds = Worlds(G, #legal)
    -- Playing on as a shooter is weighed while no other seat has taken a point.
    local with_shoot = true
    for p = 1, R.np do
        if p ~= seat and G.positive[p] > 0 then with_shoot = false end
    end
    if (G.styles[1] or 6) < 5 and #G.tricks < 3 then with_shoot = false end
    local sum, sum_shoot = Evaluate(G, legal, worlds, with_shoot)
    local margin = MoonMargin(G)
    local best, best_u, best_i = legal[1], huge, 1
    for i = 1, #legal do
        local u = sum[i]
        if with_shoot and sum_shoot[i] + margin * worlds < u then u = sum_shoot[i] + margin * worlds end
        if u < best_u then best, best_u, best_i = legal[i], u, i end
    end
    -- A line per decision for the arena's trace (the global is set only there).
    if DAVAVE_TRACE then
        local function Text(list)
            local t = {}
            for i = 1, #list do t[i] = ("23456789TJQKA"):sub(RANK[list[i]] - 1, RANK[list[i]] - 1) .. ("HSDC"):sub(SUIT[list[i]], SUIT[list[i]]) end
            return table.concat(t, " ")
        end
        print(string.format("D seat %d trick %d card %s worlds %d safe %.2f moon %s | trick %s | hand %s", seat, #G.tricks + 1,
                            Text({ best }), worlds, sum[best_i] / worlds,
                            with_shoot and string.format("%.2f", sum_shoot[best_i] / worlds) or "-", Text(G.trick), Text(G.hand)))
    end
    return best
end

-- How much a card wants to leave the hand in a pass: high spades without protection, high hearts, the high
-- cards of short suits (a void to come); low cards are kept.
local function PassScores(hand, caution, voids)
    local count = { 0, 0, 0, 0 }
    local has_qs = false
    for i = 1, #hand do
        local id = hand[i]
        count[SUIT[id]] = count[SUIT[id]] + 1
        if id == QS then has_qs = true end
    end
    local score = {}
    for i = 1, #hand do
        local id = hand[i]
        local s, r = SUIT[id], RANK[id]
        local v
        if id == QS then
            v = count[SPADES] <= 4 and (18 + caution * 3) or 2
        elseif s == SPADES and r > 12 then
            if count[SPADES] <= 4 then v = has_qs and 10 + r or 14 + r else v = r - 6 end
        elseif s == SPADES then
            v = -8
        elseif s == HEARTS then
            v = r >= 11 and (r + 4) or (r - 9)
        else
            v = r - 6 + (count[s] <= 3 and (4 - count[s]) * 4 * voids or 0)
        end
        if id == R.bonus then v = v - 30 end
        score[i] = v
    end
    return score, count, has_qs
end

-- The three cards a seat passes by the scores alone (the other seats of a sampled deal).
local function QuickPass(hand, out)
    local score = PassScores(hand, 3, 1)
    for k = 1, R.to_pass do
        local best = 0
        for i = 1, #hand do
            if score[i] > -huge and (best == 0 or score[i] > score[best]) then best = i end
        end
        out[k] = hand[best]
        score[best] = -huge
    end
end

-- The sets worth trying: every set of three scored with a bonus for the voids it makes, best first.
local function PassCandidates(hand, caution, voids, keep)
    local score, count, has_qs = PassScores(hand, caution, voids)
    local sets = {}
    local n = #hand
    for a = 1, n - 2 do
        for b = a + 1, n - 1 do
            for c = b + 1, n do
                local v = score[a] + score[b] + score[c]
                local sa, sb, sc = SUIT[hand[a]], SUIT[hand[b]], SUIT[hand[c]]
                for s = 2, 4 do
                    local gone = (sa == s and 1 or 0) + (sb == s and 1 or 0) + (sc == s and 1 or 0)
                    if gone > 0 and gone == count[s] then v = v + (s == SPADES and (has_qs and 0 or 6) or 10 * voids) end
                end
                sets[#sets + 1] = { v = v, hand[a], hand[b], hand[c] }
            end
        end
    end
    table.sort(sets, function(x, y) return x.v > y.v end)
    local out = {}
    for i = 1, keep do out[i] = sets[i] end
    return out
end

-- Fills OWN and CNT with the seats' hands after the passes of a sampled deal.
local function DealHands(hands, np)
    for i = 1, 52 do OWN[i] = 0 end
    for i = 1, 20 do CNT[i] = 0 end
    for p = 1, np do
        local h = hands[p]
        for i = 1, #h do
            local id = h[i]
            OWN[id] = p
            local k = (p - 1) * 4 + SUIT[id]
            CNT[k] = CNT[k] + 1
        end
    end
end

-- The pass: the best-scored sets are each played out over sampled deals (the others' hands dealt at random,
-- every seat passing, the direction drawn) and the set with the best mean result goes.
function AI.DecidePass(seat)
    local G = ReadView(seat)
    GameSense(G)
    local hand, np = G.hand, R.np
    local caution = G.styles[2] or 4
    local voids = (G.styles[4] or 8) / 8
    local effort = ((G.styles[3] or 10) / 10) ^ 2
    if R.to_pass ~= 3 then
        local out = {}
        QuickPass(hand, out)
        AI.memory[seat] = { before = hand, passed = out }
        return out
    end
    -- Every set is played out over the same deals, so that the sets are compared on equal luck.
    local candidates = PassCandidates(hand, caution, voids, 12)
    local worlds = floor(90 * effort + 0.5)
    if worlds < 2 then worlds = 2 end
    local unknown = {}
    for id = 1, 52 do
        if not G.held[id] and not (np == 3 and id == TWO_DIAMONDS) then unknown[#unknown + 1] = id end
    end
    local sum, sum_shoot = {}, {}
    for c = 1, #candidates do
        sum[c] = 0
        sum_shoot[c] = 0
    end
    local hands, passes, final = {}, {}, {}
    for p = 1, np do
        hands[p], passes[p], final[p] = {}, {}, {}
    end
    local with_shoot = (G.styles[1] or 6) >= 5
    for w = 1, worlds do
        for i = #unknown, 2, -1 do
            local j = random(i)
            unknown[i], unknown[j] = unknown[j], unknown[i]
        end
        local k = 0
        for p = 1, np do
            local h = hands[p]
            for i = #h, 1, -1 do h[i] = nil end
            if p == seat then
                for i = 1, #hand do h[i] = hand[i] end
            else
                for i = 1, R.per_hand do
                    k = k + 1
                    h[i] = unknown[k]
                end
                QuickPass(h, passes[p])
            end
        end
        -- The direction of this hand's pass; where the table does not tell it, each deal draws one.
        local step = R.pass_step
        if step < 1 or step >= np then step = random(np - 1) end
        for c = 1, #candidates do
            local cand = candidates[c]
            for p = 1, np do
                local f, h = final[p], hands[p]
                for i = #f, 1, -1 do f[i] = nil end
                local gone = p == seat and cand or passes[p]
                for i = 1, #h do
                    local id = h[i]
                    if id ~= gone[1] and id ~= gone[2] and id ~= gone[3] then f[#f + 1] = id end
                end
                local giver = (p - 1 - step + np) % np + 1
                local got = giver == seat and cand or passes[giver]
                for i = 1, 3 do f[#f + 1] = got[i] end
            end
            local leader = random(np)
            for p = 1, np do
                for i = 1, #final[p] do
                    if final[p][i] == TWO_CLUBS and R.two_clubs then leader = p end
                end
                PTS[p], POS[p] = 0, 0
            end
            DealHands(final, np)
            sum[c] = sum[c] + PlayOut(seat, leader, 0, 0, 0, 0, 0, 0, false, 0, false, 0)
            if with_shoot then
                DealHands(final, np)
                for p = 1, np do PTS[p], POS[p] = 0, 0 end
                sum_shoot[c] = sum_shoot[c] + PlayOut(seat, leader, 0, 0, 0, 0, 0, 0, false, 0, false, seat)
            end
        end
    end
    -- Each set is worth its better plan: playing safe, or shooting the moon.
    local margin = MoonMargin(G)
    local best, best_u = 1, huge
    for c = 1, #candidates do
        local u = sum[c]
        if with_shoot and sum_shoot[c] + margin * worlds < u then u = sum_shoot[c] + margin * worlds end
        if u < best_u then best, best_u = c, u end
    end
    local out = { candidates[best][1], candidates[best][2], candidates[best][3] }
    AI.memory[seat] = { before = hand, passed = out }
    return out
end

-- The moon choice under "Ask": 1 gives the points to every other seat, 2 takes them off the shooter.
function AI.DecideMoon(seat)
    ReadRules()
    local totals = { ScriptsGetGameScores() }
    local np = R.np
    local old, new = {}, {}
    for p = 1, np do
        old[p] = totals[p] + (p == seat and 0 or R.total)
        new[p] = totals[p] - (p == seat and R.total or 0)
    end
    local function Outcome(t)
        local lowest, highest = huge, -huge
        for p = 1, np do
            if t[p] < lowest then lowest = t[p] end
            if t[p] > highest then highest = t[p] end
        end
        return highest >= R.length, t[seat] == lowest
    end
    local old_ends, old_wins = Outcome(old)
    local new_ends, new_wins = Outcome(new)
    if old_ends and old_wins then return 1 end
    if new_ends and new_wins then return 2 end
    if old_ends then return 2 end
    return old_wins and 1 or 2
end

AI.Id, AI.SUIT, AI.RANK = Id, SUIT, RANK
DavaveAI = AI

end
