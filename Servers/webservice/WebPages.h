// WebPages.h: the pages the game opens on the service host: the other games' home pages and the tell-a-friend
// page.
#pragma once

#include <string>

// The home page of a catalogue entry's page name (m_<page>.html); false for a name the service does not know.
bool WebOtherGamePage(const std::string& file, std::string* html);
// The tell-a-friend page of a game for a player; every value is shown escaped.
std::string WebTellAFriendPage(const std::string& from_prog, const std::string& rec, const std::string& user_name);
// Text made safe inside HTML.
std::string WebHtmlEscape(const std::string& text);
