// The inspector: every field of the selected object (or of the level when
// nothing is selected) with its range; a value out of range is refused with
// the reason and the field shows the level's value again.
import { Field } from './core';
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
      const input = this.editorFor(f, kind);
      input.dataset.field = f.name;
      const range = document.createElement('span');
      range.className = 'range';
      range.textContent = f.text !== undefined ? '' : f.name.endsWith('colour') ? '#000000..#FFFFFF' : `${f.min}..${f.max}`;
      input.addEventListener('change', () => {
        const value = f.name.endsWith('colour') ? String(parseInt(input.value.replace(/^#/, ''), 16)) : input.value;
        const r = ed.core.set(kind, index, f.name, value);
        if (!r.ok) ed.report(r.error ?? 'Refused.');
        ed.levelChanged();
        this.refresh();
      });
      row.append(name, input, range);
      this.body.appendChild(row);
      if (f.name === focusedName) input.focus();
    }
  }

  // A number field with its range; an entity's kind as a choice of the
  // kinds, colours as #RRGGBB.
  private editorFor(f: Field, kind: string): HTMLInputElement | HTMLSelectElement {
    if (kind === 'entity' && f.name === 'kind') {
      const choice = document.createElement('select');
      this.editor.vocabulary.entityKinds.forEach((k, i) => choice.add(new Option(k.label, String(i))));
      choice.value = String(f.value);
      return choice;
    }
    const input = document.createElement('input');
    if (f.text !== undefined) {
      input.type = 'text';
      input.value = f.text;
    } else if (f.name.endsWith('colour')) {
      input.type = 'text';
      input.pattern = '#?[0-9A-Fa-f]{1,6}';
      input.value = '#' + (f.value ?? 0).toString(16).toUpperCase().padStart(6, '0');
    } else {
      input.type = 'number';
      input.min = String(f.min);
      input.max = String(f.max);
      input.value = String(f.value);
      input.title = `${f.min} to ${f.max}`;
    }
    return input;
  }
}
