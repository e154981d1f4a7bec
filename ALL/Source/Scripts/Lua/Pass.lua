
-- Pass.lua: the cards to pass ("GCPS_I.csb" is the engine followed by this).
local _, _, seat = ScriptsWhatAreWeWorkingOn()
local cards = DavaveAI.DecidePass(seat)
local args = {}
for i = 1, #cards do
    args[#args + 1] = DavaveAI.SUIT[cards[i]]
    args[#args + 1] = DavaveAI.RANK[cards[i]]
end
ScriptsGotCardsToPass(seat, unpack(args))
