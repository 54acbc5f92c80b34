// Keeps gaterun_game a valid library while a layer has no sources yet.
