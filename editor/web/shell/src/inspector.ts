// The inspector: every field of the selected object (or of the level when
// nothing is selected) with its range; a value out of range is refused with
// the reason and the field shows the level's value again.
import { Editor } from './editor';

export class Inspector {
  private body: HTMLElement;
  private title: HTMLElement;

  constructor(private editor: Editor, parent: HTMLElement) {
    this.title = document.createElement('div');
    this.title.className = 'subtitle';
    this.body = document.createElement('div');
    this.body.id = 'inspector';
    parent.append(this.title, this.body);
    editor.listen((what) => { if (what === 'level' || what === 'selection') this.refresh(); });
    this.refresh();
  }

  private refresh(): void {
    const ed = this.editor, sel = ed.selection;
    const kind = sel ? sel.kind : 'level', index = sel ? sel.index : 0;
    this.title.textContent = sel ? (sel.kind === 'start' ? 'Start' : `${sel.kind[0].toUpperCase()}${sel.kind.slice(1)} ${sel.index}`)
      : 'Level';
    const active = document.activeElement as HTMLElement | null;
    const focusedName = active && this.body.contains(active) ? active.dataset.field : undefined;
    this.body.replaceChildren();
    for (const f of ed.core.fields(kind, index)) {
      const row = document.createElement('label');
      row.className = 'field';
      const name = document.createElement('span');
      name.textContent = f.name;
      const input = document.createElement('input');
      input.dataset.field = f.name;
      if (f.text !== undefined) {
        input.type = 'text';
        input.value = f.text;
      } else {
        input.type = 'number';
        input.min = String(f.min);
        input.max = String(f.max);
        input.value = String(f.value);
        input.title = `${f.min} to ${f.max}`;
      }
      const range = document.createElement('span');
      range.className = 'range';
      range.textContent = f.text !== undefined ? '' : `${f.min}..${f.max}`;
      input.addEventListener('change', () => {
        const r = ed.core.set(kind, index, f.name, input.value);
        if (!r.ok) ed.report(r.error ?? 'Refused.');
        ed.levelChanged();
        this.refresh();
      });
      row.append(name, input, range);
      this.body.appendChild(row);
      if (f.name === focusedName) input.focus();
    }
  }
}
