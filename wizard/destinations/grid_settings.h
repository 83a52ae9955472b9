#pragma once
// Makes the import component's settings file carry the string-grid keys "GridCaptionRow" and
// "GridStartRow", as the wizard's build of the component does. The console never calls it.
void RegisterGridSettings();
