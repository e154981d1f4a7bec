// LobbyBenchWeb.h: bench_lobby's part for the web service behind the lobby (lobby_bench_web.cpp).
#pragma once

// Prints the figures of an honest sign-in under a flood of wrong passwords, of the lobby's session check beside
// idle connections, and of both beside connections that trickle their heads in; false when the service could not be
// measured or an honest request failed.
bool LobbyBenchWebService();
