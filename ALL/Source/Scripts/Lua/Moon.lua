
-- Moon.lua: a shooter's moon choice under "Ask" ("HMSC_I.csb" is the engine followed by this).
local _, _, seat = ScriptsWhatAreWeWorkingOn()
ScriptsGotShootType(seat, DavaveAI.DecideMoon(seat))
