#pragma once
// Reports of draws that cannot be made are written once per object: true the first time an
// object is named here while it lives. Visualization thread only.

class cObject;

bool FirstReport(cObject* key);
