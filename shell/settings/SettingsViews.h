#pragma once

class TScreenRegistry;

// The settings page's GUI communication of the parameter list and its action table: the sessions, the parameters,
// maintenance, the office's own data, the message templates, the forms and applications and the street dictionary, each
// with the view it shows on the page.
void RegisterSettingsViews(TScreenRegistry &aRegistry);
