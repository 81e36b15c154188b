// Sound elements of effect generators (model type Sep). docs/effects.md.
#pragma once
