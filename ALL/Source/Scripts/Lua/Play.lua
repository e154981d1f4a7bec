
-- Play.lua: the card to play ("GCPL_I.csb" is the engine followed by this).
local _, _, seat = ScriptsWhatAreWeWorkingOn()
local id = DavaveAI.DecidePlay(seat)
ScriptsGotCardToPlay(seat, DavaveAI.SUIT[id], DavaveAI.RANK[id])
