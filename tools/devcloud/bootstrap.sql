-- What a hosted Supabase project provides before any migration runs, reduced
-- to what devcloud and Vantor's migration rely on: the roles "anon",
-- "authenticated" and "authenticator", pgcrypto in the "extensions" schema,
-- the "auth" schema with its users, sessions and refresh tokens, and the
-- functions auth.uid(), auth.role() and auth.jwt() that read the claims the
-- gateway sets for each request. Run once per database, as a superuser.
-- Not part of a learner's migration: a hosted project already has all this.

do $$
begin
    if not exists (select from pg_roles where rolname = 'anon') then
        create role anon nologin noinherit;
    end if;
    if not exists (select from pg_roles where rolname = 'authenticated') then
        create role authenticated nologin noinherit;
    end if;
    -- The gateway's REST connection: it can only become one of the two roles.
    if not exists (select from pg_roles where rolname = 'authenticator') then
        create role authenticator login noinherit;
    end if;
    -- The gateway's auth connection: owns the auth schema, nothing else.
    if not exists (select from pg_roles where rolname = 'supabase_auth_admin') then
        create role supabase_auth_admin login noinherit;
    end if;
end
$$;

grant anon, authenticated to authenticator;

create schema if not exists extensions;
create extension if not exists pgcrypto with schema extensions;
grant usage on schema extensions to supabase_auth_admin, anon, authenticated;

create schema if not exists auth authorization supabase_auth_admin;

create table if not exists auth.users (
    id uuid primary key default gen_random_uuid(),
    aud text not null default 'authenticated',
    role text not null default 'authenticated',
    email text not null unique,
    encrypted_password text not null,
    email_confirmed_at timestamptz,
    confirmation_sent_at timestamptz,
    raw_user_meta_data jsonb not null default '{}'::jsonb,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);

create table if not exists auth.sessions (
    id uuid primary key default gen_random_uuid(),
    user_id uuid not null references auth.users (id) on delete cascade,
    created_at timestamptz not null default now()
);

-- Only a SHA-256 digest of each refresh token is kept: a copy of this table
-- gives nobody a usable session.
create table if not exists auth.refresh_tokens (
    id bigserial primary key,
    token_hash text not null unique,
    session_id uuid not null references auth.sessions (id) on delete cascade,
    revoked boolean not null default false,
    created_at timestamptz not null default now()
);

alter table auth.users owner to supabase_auth_admin;
alter table auth.sessions owner to supabase_auth_admin;
alter table auth.refresh_tokens owner to supabase_auth_admin;
alter sequence auth.refresh_tokens_id_seq owner to supabase_auth_admin;

create or replace function auth.jwt() returns jsonb
    language sql stable
    as $$ select coalesce(nullif(current_setting('request.jwt.claims', true), '')::jsonb, '{}'::jsonb) $$;

create or replace function auth.uid() returns uuid
    language sql stable
    as $$ select nullif(auth.jwt() ->> 'sub', '')::uuid $$;

create or replace function auth.role() returns text
    language sql stable
    as $$ select nullif(auth.jwt() ->> 'role', '') $$;

grant usage on schema auth to anon, authenticated;
grant execute on function auth.jwt(), auth.uid(), auth.role() to anon, authenticated;

-- A hosted project lets both client roles reach the public schema and gives
-- them every privilege on new tables by default; row-level security and the
-- migration's own grants decide the rest. Mirrored here so that the migration
-- is tested against the same starting point.
grant usage on schema public to anon, authenticated;
alter default privileges in schema public grant all on tables to anon, authenticated;
alter default privileges in schema public grant all on sequences to anon, authenticated;
alter default privileges in schema public grant execute on functions to anon, authenticated;
