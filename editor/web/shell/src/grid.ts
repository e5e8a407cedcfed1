// The grid's arithmetic as the engine writes it (world/grid_units.h,
// world/level_records.h): 32 by 32 cells of 64 world units, angles in 512ths
// of a turn. The core's vocabulary says the same numbers; checkGrid refuses
// a core that says others, so the page and the engine cannot drift apart.
export const kMapSide = 32;
export const kCellUnits = 64;
export const kAngleUnits = 512;
export const kLastCell = kMapSide - 1;
export const kLastUnit = kMapSide * kCellUnits - 1;

// The index of cell (cx, cy) in a map: row by row.
export const cellIndex = (cx: number, cy: number) => cy * kMapSide + cx;
// The cell a position lies in, and the position of a cell's centre.
export const cellOf = (position: number) => Math.floor(position / kCellUnits);
export const cellCentre = (cell: number) => cell * kCellUnits + kCellUnits / 2;
// A cell number kept inside the grid.
export const clampCell = (cell: number) => Math.min(kLastCell, Math.max(0, cell));
// An angle brought into 0..511, and the same in radians.
export const reduceAngle = (angle: number) => angle & (kAngleUnits - 1);
export const angleRadians = (angle: number) => reduceAngle(angle) * 2 * Math.PI / kAngleUnits;
export const angleOfRadians = (radians: number) => reduceAngle(Math.round(radians * kAngleUnits / (2 * Math.PI)));

export interface GridNumbers { mapSide: number; cellUnits: number; angleUnits: number; }

export function checkGrid(core: GridNumbers): void {
  if (core.mapSide !== kMapSide || core.cellUnits !== kCellUnits || core.angleUnits !== kAngleUnits)
    throw new Error(`the page's grid (${kMapSide} cells of ${kCellUnits} units, ${kAngleUnits} angle units) ` +
      `is not the core's (${core.mapSide}, ${core.cellUnits}, ${core.angleUnits})`);
}
