#pragma once

class TScreenRegistry;

// Registers the user and group editor forms as the users' and groups' edit and insert screens,
// and the copyable box that shows a new user's password. The editor of the person linked to a
// user (the user panel's "..." button) is the residents' to register.
void RegisterUserScreens(TScreenRegistry &aScreens);
